/*
 * Passes a fixed setup to TFPesqSimples, where rotulos and campos pair up by position ("Embalagem"
 * labels NOMEEMBALAGEM), so a filter added to one needs its partner in the other, and in grade to
 * be shown.
 */
#include "pickups/tela/UPesqSimplesUnitizador.h"

TFrmPesqSimplesUnitizador::TFrmPesqSimplesUnitizador(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Unitizador",
                             .tabela = "VIEW_PESQUISAUNITIZADOR",
                             .rotulos = {"id", "Embalagem", "Vl unitário"},
                             .campos = "ID_UNITIZADOR,NOMEEMBALAGEM,VL_UNITARIO",
                             .campoChave = "ID_UNITIZADOR",
                             .ordem = "ID_UNITIZADOR",
                             .retornos = {"ID_UNITIZADOR"},
                             .grade = {{"ID_UNITIZADOR", "id"}, {"NOMEEMBALAGEM", "Embalagem"}, {"VL_UNITARIO", "Vl unitário"}},
                             .limpaRetornosSemCampo = true})
{}
