/*
 * Reuses the postal tariff lookup with its own title and view, VIEW_PESQUISATAREXPRESSA.
 */
#include "forms/UPesqSimplesTarifaExpressa.h"

TFPesqSimplesTarifaExpressa::TFPesqSimplesTarifaExpressa(QWidget* parent)
    : TFPesqSimplesTarifaCorreio(parent, QStringLiteral("Pesquisa de Tarifa Expressa"),
                                 QStringLiteral("VIEW_PESQUISATAREXPRESSA"))
{}
