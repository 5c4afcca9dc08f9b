/*
 * Configures a lookup over VIEW_PESQUISAGRUPOCLIENTE by sigla or description, sorted by the same
 * two fields.
 */
#include "forms/UPesqSimplesGrupoCliente.h"

// CNPJ is the third returned value but no grid column, so removing it from the view would break
// callers even though the grid would look the same.
TFPesqSimplesGrupoCliente::TFPesqSimplesGrupoCliente(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa Grupo de Cliente",
                             .tabela = "VIEW_PESQUISAGRUPOCLIENTE",
                             .rotulos = {"Sigla", "Descrição"},
                             .campos = "SIGLA,DESCRICAO",
                             .campoChave = "SIGLA",
                             .ordem = "SIGLA,DESCRICAO",
                             .retornos = {"SIGLA", "DESCRICAO", "CNPJ"},
                             .grade = {{"SIGLA", "Sigla"}, {"DESCRICAO", "Descrição"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{}
