/*
 * Sets up the weight-band model screen for the member pedagio, whose key column therefore becomes
 * MOD_PEDAGIO. It turns the workbook import on, which adds the import button to the band tool bar.
 */
#include "tariffs/UCadTarifaPedagio.h"

TFCadTarifaPedagio::TFCadTarifaPedagio(QWidget* parent)
    : TFCadTarifaModeloPeso({.classe = QStringLiteral("FCadTarifaPedagio"),
                             .titulo = QStringLiteral("Cadastro de Taxas de Pedágio"),
                             .membro = QStringLiteral("pedagio"),
                             .tituloPesquisa = QStringLiteral("Pesquisa de Taxas de Pedágio"),
                             .titulosFaixa = {QStringLiteral("Peso Inicial"), QStringLiteral("Peso Final"), QStringLiteral("Valor")},
                             .importa = true},
                            parent)
{}
