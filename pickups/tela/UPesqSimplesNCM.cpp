/*
 * Passes a fixed setup to TFPesqSimples: the user filters by and sees CD_NCM, while the key and
 * the value returned are ID_NCM, so callers receive the id, not the code on screen.
 */
#include "pickups/tela/UPesqSimplesNCM.h"

TFPesqSimplesNCM::TFPesqSimplesNCM(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de NCM",
                             .tabela = "VIEW_PESQUISANCM",
                             .rotulos = {"NCM"},
                             .campos = "CD_NCM",
                             .campoChave = "ID_NCM",
                             .ordem = "CD_NCM",
                             .retornos = {"ID_NCM"},
                             .grade = {{"CD_NCM", "NCM"}},
                             .contem = true,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{}
