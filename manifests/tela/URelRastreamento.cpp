/*
 * Asks for two dates and a yes/no choice and prints the vehicle tracking report with them.
 * BitBtn1Click first fetches the report, then MontaRelatorio loads its definition and fills the
 * parameters straight from the widgets, and the result opens in a window. The dates travel as the
 * text of the masked fields and are not checked here.
 */
#include "manifests/tela/URelRastreamento.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"
#include "platform/ui/MaskEdit.h"

namespace {
// Shared by the fetch and the load, which must name the same report.
const QString kRastreamento = QStringLiteral("Rastreamento");
}

TFRelRastreamento::TFRelRastreamento(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FRelRastreamento"));
    setWindowTitle(QStringLiteral("Relatorio de Veículos"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grade = new QGridLayout(this);
    mskEditIni = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), this);
    mskEditIni->setObjectName(QStringLiteral("mskEditIni"));
    mskEditFim = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), this);
    mskEditFim->setObjectName(QStringLiteral("mskEditFim"));
    grade->addWidget(new QLabel(QStringLiteral("Data Início :"), this), 0, 0);
    grade->addWidget(mskEditIni, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Data Fim :"), this), 1, 0);
    grade->addWidget(mskEditFim, 1, 1);
    RadioGroup1 = new QGroupBox(QStringLiteral("Com Romaneio"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* linha = new QHBoxLayout(RadioGroup1);
    RbSim = new QRadioButton(QStringLiteral("Sim"), RadioGroup1);
    RbSim->setObjectName(QStringLiteral("RbSim"));
    RbNao = new QRadioButton(QStringLiteral("Não"), RadioGroup1);
    RbNao->setObjectName(QStringLiteral("RbNao"));
    // One button starts checked, so the third parameter is "S" unless the user picks Não.
    RbSim->setChecked(true);
    linha->addWidget(RbSim);
    linha->addWidget(RbNao);
    grade->addWidget(RadioGroup1, 2, 0, 1, 2);
    BitBtn1 = new QPushButton(QStringLiteral("Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    grade->addWidget(BitBtn1, 3, 1);
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
}

// Can be called without printing, but it loads the definition by name, and BitBtn1Click makes sure
// of the fetch first.
korv::report::Relatorio TFRelRastreamento::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(kRastreamento));
    // The report's parameters by position: start, end, with manifests.
    const QStringList valores{mskEditIni->text(), mskEditFim->text(), RbSim->isChecked() ? QStringLiteral("S") : QStringLiteral("N")};
    const QList<korv::report::Parametro>& parametros = relatorio.definicao().parametros;
    // The order in valores must follow the order of the definition's parameters, because names are
    // taken from there by index. The loop stops at the shorter list: a definition with two
    // parameters would get the dates and no S/N, and a fourth parameter would be left unset.
    for (int i = 0; i < parametros.size() && i < valores.size(); ++i)
        relatorio.defineParametro(parametros[i].nome, valores[i]);
    return relatorio;
}

void TFRelRastreamento::BitBtn1Click()
{
    korv::ui::BusyCursor ampulheta;
    // A failed fetch ends the print here without a message from this method.
    if (!BaixaRelatorio(kRastreamento))
        return;
    korv::report::Relatorio relatorio = MontaRelatorio();
    ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
}
