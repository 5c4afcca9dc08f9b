/*
 * Sets up the weight-band model screen for the member km_rodado, whose key column therefore
 * becomes MOD_KM_RODADO. The workbook import is off; the band page and the return of the open
 * model keep their defaults, both on.
 */
#include "tariffs/UCadTarifaKmRodado.h"

TFCadTarifaKmRodado::TFCadTarifaKmRodado(QWidget* parent)
    : TFCadTarifaModeloPeso({.classe = QStringLiteral("FCadTarifaKmRodado"),
                             .titulo = QStringLiteral("Cadastro de Taxas de KM Rodado"),
                             .membro = QStringLiteral("km_rodado"),
                             .tituloPesquisa = QStringLiteral("Pesquisa de Taxas de KM Rodado"),
                             .titulosFaixa = {QStringLiteral("Peso de"), QStringLiteral("Peso até"), QStringLiteral("Valor")},
                             .importa = false},
                            parent)
{}
