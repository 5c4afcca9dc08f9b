/*
 * Configures a lookup over VIEW_PESQUISAPAIS by sigla or description and returns the same two
 * fields.
 */
#include "forms/UPesqSimplesPais.h"

// The order of retornos is what callers depend on: the sigla comes first and the description
// second, so swapping them changes the results.
TFPesqSimplesPais::TFPesqSimplesPais(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de País",
                             .tabela = "VIEW_PESQUISAPAIS",
                             .rotulos = {"Sigla", "Descrição"},
                             .campos = "SIGLA,DESCRICAO",
                             .campoChave = "SIGLA",
                             .ordem = "SIGLA,DESCRICAO",
                             .retornos = {"SIGLA", "DESCRICAO"},
                             .grade = {{"SIGLA", "Sigla"}, {"DESCRICAO", "Descrição"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{}
