/*
 * Asks for a period and a choice between dispatch notes and pick-ups, and prints the matching
 * report by operator. The choice only decides the report's name, which NomeRelatorio gives both to
 * the download and to the definition; period and formulas are prepared the same way for the two.
 * ImprimirClick fetches the file, loads the definition, fills it and shows it, in that order.
 */
#include "documents/telas/URelEmissao_Operador.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

TFRelEmissao_Operador::TFRelEmissao_Operador(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FRelEmissao_Operador"));
    setWindowTitle(QStringLiteral("Emissão por Operador"));
    auto* g = new QGridLayout(this);
    const auto data = [this](const QString& nome) {
        auto* d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(nome);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    DtInicial = data(QStringLiteral("DtInicial"));
    DtFinal = data(QStringLiteral("DtFinal"));
    // The radio buttons share this box as parent, which makes them exclude each other.
    auto* opcao = new QGroupBox(this);
    opcao->setObjectName(QStringLiteral("RG_Opcao"));
    auto* lo = new QVBoxLayout(opcao);
    RG_OpcaoND = new QRadioButton(QStringLiteral("Nota Despacho"), opcao);
    RG_OpcaoND->setObjectName(QStringLiteral("RG_OpcaoND"));
    RG_OpcaoColeta = new QRadioButton(QStringLiteral("Coleta"), opcao);
    RG_OpcaoColeta->setObjectName(QStringLiteral("RG_OpcaoColeta"));
    RG_OpcaoND->setChecked(true);
    lo->addWidget(RG_OpcaoND);
    lo->addWidget(RG_OpcaoColeta);
    g->addWidget(new QLabel(QStringLiteral("Data Inicial"), this), 0, 0);
    g->addWidget(DtInicial, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Final"), this), 1, 0);
    g->addWidget(DtFinal, 1, 1);
    g->addWidget(opcao, 0, 2, 2, 1);
    // Creates the Imprimir button that the next line connects.
    g->addLayout(BarraImprimirSair(this, Imprimir, Sair), 2, 0, 1, 3);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

void TFRelEmissao_Operador::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    CarregaImagensFormulario(this);
}

// Base name without extension; ImprimirClick adds .rpt for the download and uses the bare name for
// the definition.
QString TFRelEmissao_Operador::NomeRelatorio() const
{
    return RG_OpcaoColeta->isChecked() ? QStringLiteral("Emissao_Coleta_Operador") : QStringLiteral("Emissao_Operador");
}

// The dates go in twice: as text formulas for display, and as real dates for the query. Both
// report definitions must therefore know the same formula and parameter names.
void TFRelEmissao_Operador::PreparaRelatorio(korv::report::Relatorio& relatorio) const
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    DefineFormulasCrystal(relatorio, {QStringLiteral("DATA1=") + DtInicial->date().toString(formato),
                                      QStringLiteral("DATA2=") + DtFinal->date().toString(formato)});
    // The period is bound to the report's query (the hour rule of the pick-ups is the query's).
    relatorio.defineParametro(QStringLiteral("inicio"), DtInicial->date());
    // Bound by name, so the order of the parameters in the definition does not matter here.
    relatorio.defineParametro(QStringLiteral("fim"), DtFinal->date());
}

void TFRelEmissao_Operador::ImprimirClick()
{
    bool disponivel = false;
    {
        // The block ends the busy cursor before the report is shown; disponivel is declared
        // outside it to outlive the block.
        korv::ui::BusyCursor ampulheta;
        disponivel = BaixaRelatorio(CaminhoPastaSistema(NomeRelatorio() + QStringLiteral(".rpt")));
    }
    // When the file cannot be fetched the click ends here, before a definition is loaded.
    if (!disponivel)
        return;
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(NomeRelatorio()));
    PreparaRelatorio(relatorio);
    ExecutaCrystal(relatorio);
}
