/*
 * Lets the clerk give an invoice range and sends it either to the report engine or, with the Excel
 * box ticked, to the web report service as request lines.
 */
#include "billing/relatorios/URelAnalitico_Fatura.h"

#include <QGridLayout>

#include "FuncaoGlobal/UWeb.h"

TFRelAnalitico_Fatura::TFRelAnalitico_Fatura(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelAnalitico_Fatura"), QStringLiteral("Relatório Analítico de Faturas"))
{
    criaFaixaFaturas();
    cbx_Excel = new QCheckBox(QStringLiteral("Excel"), this);
    cbx_Excel->setObjectName(QStringLiteral("cbx_Excel"));
    m_grade->addWidget(cbx_Excel, m_linha++, 0);
    criaBotoes();
}

// For invoices 10 to 20 the first two lines read "@FatInicio=10" and "@FatFinal=20".
QStringList TFRelAnalitico_Fatura::LinhasPlanilha(int primeira, int ultima)
{
    return {QStringLiteral("@FatInicio=%1").arg(primeira), QStringLiteral("@FatFinal=%1").arg(ultima),
            QStringLiteral("head=*"), QStringLiteral("idrelatorio=%1").arg(kRelatorioAnaliticoFatura)};
}

void TFRelAnalitico_Fatura::ImprimirClick()
{
    // This check has to come first: both boxes are dereferenced just below, and an empty optional
    // must not be.
    if (!confereObrigatorios({Edt_Fatura1, Edt_Fatura2}))
        return;
    const int primeira = *NumeroDigitado(Edt_Fatura1), ultima = *NumeroDigitado(Edt_Fatura2);
    if (!cbx_Excel->isChecked()) {
        ExecutaRelatorio({.relatorio = QStringLiteral("Analitico_Fatura"),
                          .parametros = {{QStringLiteral("fatura1"), primeira}, {QStringLiteral("fatura2"), ultima}}});
        return;
    }
    // The button is disabled around the request and enabled again once the call returns.
    Imprimir->setEnabled(false);
    // The service tells the failure ("Ocorreu um erro!") and opens the workbook it sends.
    PedidoRelatorioWeb(LinhasPlanilha(primeira, ultima), QStringLiteral("relGeral"));
    Imprimir->setEnabled(true);
}
