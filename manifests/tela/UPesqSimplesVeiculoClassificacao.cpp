/*
 * Describes the table VEICULO_CLASSIFICACAO to the generic lookup, which does the searching.
 */
#include "manifests/tela/UPesqSimplesVeiculoClassificacao.h"

// The sigla is key, sort order and first return, with the description second. Labels, campos and
// grid columns all list sigla before description; keep them in step when adding a field.
TFPesqSimplesVeiculoClassificacao::TFPesqSimplesVeiculoClassificacao(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Classificação de Veículos",
                             .tabela = "VEICULO_CLASSIFICACAO",
                             .rotulos = {"Sigla", "Descrição"},
                             .campos = "SIG_VEICULO_CLASSIFICACAO,DS_VEICULO_CLASSIFICACAO",
                             .campoChave = "SIG_VEICULO_CLASSIFICACAO",
                             .ordem = "SIG_VEICULO_CLASSIFICACAO",
                             .retornos = {"SIG_VEICULO_CLASSIFICACAO", "DS_VEICULO_CLASSIFICACAO"},
                             .grade = {{"SIG_VEICULO_CLASSIFICACAO", "Sigla"}, {"DS_VEICULO_CLASSIFICACAO", "Descrição"}},
                             .contem = true,
                             .limpaRetornosSemCampo = true})
{}
