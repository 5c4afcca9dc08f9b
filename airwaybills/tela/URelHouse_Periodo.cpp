/*
 * Prints the house documents of a period, sending each date twice: as a date value in the
 * parameters and as short text in the formulas, so both must be read from the same fields.
 */
#include "airwaybills/tela/URelHouse_Periodo.h"

TFRelHouse_Periodo::TFRelHouse_Periodo(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelHouse_Periodo"), QStringLiteral("House por Período"))
{
    criaPeriodo();
    criaBotoes();
}

void TFRelHouse_Periodo::ImprimirClick()
{
    ExecutaRelatorio({.relatorio = QStringLiteral("House_Periodo"),
                      .parametros = {{QStringLiteral("data1"), DataInicio->date()}, {QStringLiteral("data2"), DataFim->date()}},
                      .formulas = {QStringLiteral("DATA1=") + DataCurta(DataInicio->date()),
                                   QStringLiteral("DATA2=") + DataCurta(DataFim->date())}});
}
