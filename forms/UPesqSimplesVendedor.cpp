/*
 * Configures the base search form to find sellers by code or name, listed by code.
 */
#include "forms/UPesqSimplesVendedor.h"

// rotulos and campos pair up by position, Código with CODIGO and Nome with NOME, so an entry added
// to one needs its partner in the other.
TFPesqSimplesVendedor::TFPesqSimplesVendedor(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Vendedor",
                             .tabela = "VIEW_PESQUISAVENDEDOR",
                             .rotulos = {"Código", "Nome"},
                             .campos = "CODIGO,NOME",
                             .campoChave = "CODIGO",
                             .ordem = "CODIGO",
                             .retornos = {"CODIGO", "NOME", ""},
                             .grade = {{"CODIGO", "Código"}, {"NOME", "Nome"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{
}
