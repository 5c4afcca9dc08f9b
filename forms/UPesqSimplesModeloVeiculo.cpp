/*
 * Configures a lookup over VIEW_PESQUISAMODELOVEICULO by sigla or description, with contem turned
 * on and noTopo turned off.
 */
#include "forms/UPesqSimplesModeloVeiculo.h"

// QUANT_CAPACIDADE and SIG_VEICULO_CLASSIFICACAO are there to be read in the grid: they have no
// search field and are not returned. A new search field needs an entry at the same position in
// both rotulos and campos.
TFPesqSimplesModeloVeiculo::TFPesqSimplesModeloVeiculo(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Modelo de Veículo",
                             .tabela = "VIEW_PESQUISAMODELOVEICULO",
                             .rotulos = {"Sigla", "Descrição"},
                             .campos = "SIGLA,DESCRICAO",
                             .campoChave = "SIGLA",
                             .ordem = "SIGLA,DESCRICAO",
                             .retornos = {"SIGLA", "DESCRICAO"},
                             .grade = {{"SIGLA", "Sigla"},
                                       {"DESCRICAO", "Descrição"},
                                       {"QUANT_CAPACIDADE", "Capacidade"},
                                       {"SIG_VEICULO_CLASSIFICACAO", "Class."}},
                             .contem = true,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true,
                             .noTopo = false})
{
}
