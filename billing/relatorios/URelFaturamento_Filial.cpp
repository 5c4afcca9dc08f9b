/*
 * Prints the Faturamento_Filial report for a period, which goes in both as parameters and as
 * formulas; if either date is invalid, the user is warned and nothing runs.
 */
#include "billing/relatorios/URelFaturamento_Filial.h"

TFRelFaturamento_Filial::TFRelFaturamento_Filial(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelFaturamento_Filial"), QStringLiteral("Faturamento por Filiais"))
{
    criaPeriodo();
    criaBotoes();
}

void TFRelFaturamento_Filial::ImprimirClick()
{
    if (!DataInicio->date().isValid() || !DataFim->date().isValid()) {
        avisoObrigatorio(DataInicio);
        return;
    }
    ExecutaRelatorio({.relatorio = QStringLiteral("Faturamento_Filial"), .parametros = Periodo(), .formulas = FormulasPeriodo()});
}
