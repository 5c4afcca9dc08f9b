/*
 * Configures a lookup over EMBALAGEM by code or name and adds no behaviour of its own to
 * TFPesqSimples.
 */
#include "forms/UPesqSimplesEmbalagem.h"

// The designated initialisers have to follow the member order of ConfigPesquisaSimples, as C++
// requires; members not named here, such as tarifario, keep their defaults.
TFPesqSimplesEmbalagem::TFPesqSimplesEmbalagem(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Embalagem",
                             .tabela = "EMBALAGEM",
                             .rotulos = {"Código", "Nome"},
                             .campos = "ID_EMBALAGEM,DS_EMBALAGEM",
                             .campoChave = "ID_EMBALAGEM",
                             .ordem = "ID_EMBALAGEM,DS_EMBALAGEM",
                             .retornos = {"ID_EMBALAGEM", "DS_EMBALAGEM"},
                             .grade = {{"ID_EMBALAGEM", "Código"}, {"DS_EMBALAGEM", "Descrição"}},
                             .contem = true,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{}
