/*
 * Offers a period and the standard buttons, and prints GraficoNCR with that period passed as both
 * parameters and formulas.
 */
#include "billing/relatorios/URelGraficoNCR.h"

TFRelGraficoNCR::TFRelGraficoNCR(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelGraficoNCR"), QStringLiteral("Dados para Gráfico NCR"))
{
    criaPeriodo();
    criaBotoes();
}

void TFRelGraficoNCR::ImprimirClick()
{
    ExecutaRelatorio({.relatorio = QStringLiteral("GraficoNCR"), .parametros = Periodo(), .formulas = FormulasPeriodo()});
}
