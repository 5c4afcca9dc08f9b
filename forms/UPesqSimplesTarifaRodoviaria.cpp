/*
 * Reuses the air tariff lookup whole, passing it only its own title and
 * STORED_PESQUISA_TARROD_MOD.
 */
#include "forms/UPesqSimplesTarifaRodoviaria.h"

TFPesqSimplesTarifaRodoviaria::TFPesqSimplesTarifaRodoviaria(QWidget* parent)
    : TFPesqSimplesTarifaAerea(parent, QStringLiteral("Pesquisa de Tarifa Rodoviária"),
                               QStringLiteral("STORED_PESQUISA_TARROD_MOD"))
{}
