/*
 * Configures a lookup of company groups with three search fields and lets the caller narrow it
 * through the shared CondicaoPesquisa.
 */
#include "forms/UPesqSimplesGrupoEmpresa.h"

#include "FuncaoGlobal/UGlobais.h"

TFPesqSimplesGrupoEmpresa::TFPesqSimplesGrupoEmpresa(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Grupo Empresa",
                             .tabela = "VIEW_PESQUISAGRUPOEMPRESA",
                             .rotulos = {"Código", "Nome", "Sigla"},
                             .campos = "CODIGO,NOME,SIGLA",
                             .campoChave = "CODIGO",
                             .ordem = "CODIGO,NOME,SIGLA",
                             .retornos = {"CODIGO", "NOME", "SIGLA"},
                             .grade = {{"CODIGO", "Cód."},
                                       {"NOME", "Nome"},
                                       {"SIGLA", "Sigla"},
                                       {"DESCRICAO", "Cidade"},
                                       {"FONE_COM", "Fone Com."},
                                       {"FAX", "Fax"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{
    // The condition is read once, during construction, so a change made afterwards has no effect
    // on this form. It must be a complete filter expression, since it is copied unchanged; when it
    // is blank, FiltroPesquisa keeps the value the base constructor left.
    if (!CondicaoPesquisa.trimmed().isEmpty())
        FiltroPesquisa = CondicaoPesquisa;
}
