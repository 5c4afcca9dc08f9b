/*
 * Prints one stored report, narrowed by agent, period and document type. The constructor lays out
 * the fields and wires the buttons; a click on print fetches the report by name, after which
 * MontaRelatorio loads its definition and turns the fields into parameters matched by position.
 * The fetch has to come before the definition is loaded, and a false answer from it ends the
 * print. The widgets hold the choices, which are read afresh at each print.
 */
#include "parties/URelDocPend.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

namespace {

const QString kRelDocPendente = QStringLiteral("RelDocPendente");
const QString kTodos = QStringLiteral("TODOS");

// A date edit left blank, or with its mask only, counts as not typed.
QString dataOu(const QLineEdit* edit, const QString& padrao)
{
    // With an input mask, text() returns the separators even when nothing was typed, so a blank
    // edit gives "//" and isEmpty() alone would miss it. Only the digits decide; the text itself
    // is returned with its separators.
    const QString texto = edit->text();
    QString digitos = texto;
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digitos.isEmpty() ? padrao : texto;
}

}  // namespace

TFRelDocPend::TFRelDocPend(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FRelDocPend"));
    setWindowTitle(QStringLiteral("Relatório de Documentos Pendentes de Envio"));
    Edt_Agente = new QLineEdit(this);
    Edt_Agente->setObjectName(QStringLiteral("Edt_Agente"));
    Edt_Agente->setReadOnly(true);
    Edt_Agente->setText(SiglaGrupoConfiguracao);
    SB_PesqAgente = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqAgente"), QStringLiteral("Pesquisa Agente"));
    auto data = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        return e;
    };
    Edt_PeriodoInicio = data("Edt_PeriodoInicio");
    Edt_PeriodoFim = data("Edt_PeriodoFim");
    cbTipoDocumento = new QComboBox(this);
    cbTipoDocumento->setObjectName(QStringLiteral("cbTipoDocumento"));
    preencheTipos();

    auto* grade = new QGridLayout;
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Agente"), QStringLiteral("Agente")), 0, 0);
    grade->addWidget(Edt_Agente, 1, 0);
    grade->addWidget(SB_PesqAgente, 1, 1);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_PeriodoInicio"), QStringLiteral("Período Início")), 2, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_PeriodoFim"), QStringLiteral("Período Fim")), 2, 2);
    grade->addWidget(Edt_PeriodoInicio, 3, 0);
    grade->addWidget(Edt_PeriodoFim, 3, 2);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_TipoDocumento"), QStringLiteral("Tipo de Documento")), 4, 0);
    grade->addWidget(cbTipoDocumento, 5, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grade);
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);
    Imprimir->setText(QStringLiteral("Imp&rimir"));
    AoClicar(SB_PesqAgente, this, [this] { SB_PesqAgenteClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

void TFRelDocPend::preencheTipos()
{
    // Goes in first, so that index 0, selected below, means no restriction by type.
    cbTipoDocumento->addItem(kTodos);
    korv::db::Dataset tipos(FDMDataBase->ADODatabase,
                            QStringLiteral("select id_docto, desc_docto from dbo.docto_diversos where retornavel "
                                           "order by desc_docto"));
    tipos.open();
    for (tipos.first(); !tipos.eof(); tipos.next())
        cbTipoDocumento->addItem(QStringLiteral("%1 - %2")
                                     .arg(tipos.field(0).asInteger(), 2, 10, QLatin1Char('0'))
                                     .arg(tipos.field(1).asString()));
    cbTipoDocumento->setCurrentIndex(0);
}

void TFRelDocPend::SB_PesqAgenteClick()
{
    // A blank answer from the search puts back the same default the constructor shows, even over
    // an agent chosen earlier.
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesAgente")).trimmed();
    Edt_Agente->setText(sigla.isEmpty() ? SiglaGrupoConfiguracao : sigla);
}

korv::report::Relatorio TFRelDocPend::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(kRelDocPendente));
    const QString item = cbTipoDocumento->currentText();
    // The index is the parameter's place in the report's definition. Slots 0, 2 to 5 and 8 are not
    // filled here and go out as empty strings.
    QStringList valores(10);
    valores[1] = item == kTodos ? QStringLiteral("0") : item.left(2);
    valores[6] = dataOu(Edt_PeriodoInicio, QStringLiteral("01/01/2000"));
    valores[7] = dataOu(Edt_PeriodoFim, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    valores[9] = Edt_Agente->text();
    const QList<korv::report::Parametro>& parametros = relatorio.definicao().parametros;
    // Stops at the shorter of the two lists, so a definition with fewer than ten parameters is not
    // overrun and any beyond the tenth keep what the definition gave them.
    for (int i = 0; i < parametros.size() && i < valores.size(); ++i)
        relatorio.defineParametro(parametros[i].nome, valores[i]);
    return relatorio;
}

void TFRelDocPend::ImprimirClick()
{
    ExecutaAcao(this, [this] {
        korv::ui::BusyCursor ampulheta;
        if (!BaixaRelatorio(kRelDocPendente))
            return;
        korv::report::Relatorio relatorio = MontaRelatorio();
        ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
    });
}
