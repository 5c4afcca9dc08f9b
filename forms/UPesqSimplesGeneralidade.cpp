/*
 * Configures a tariff lookup over VIEW_PESQUISAGENERALIDADE, with filtraGrupoCliente turned on so
 * that the client group takes part in the search.
 */
#include "forms/UPesqSimplesGeneralidade.h"

// Rows are sorted by ORDEM, which is neither searched, shown nor returned, and TIPO_TARIFA is
// returned without being shown; the view must keep both columns.
TFPesqSimplesGeneralidade::TFPesqSimplesGeneralidade(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Generalidade",
                             .tabela = "VIEW_PESQUISAGENERALIDADE",
                             .rotulos = {"Sequência", "Descrição"},
                             .campos = "SEQUENCIA,DESCRICAO",
                             .campoChave = "SEQUENCIA",
                             .ordem = "ORDEM",
                             .retornos = {"SEQUENCIA", "DESCRICAO", "TIPO_TARIFA"},
                             .grade = {{"SEQUENCIA", "Sequência"}, {"DESCRICAO", "Descrição"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true,
                             .tarifario = true,
                             .filtraGrupoCliente = true})
{}
