/*
 * Looks up cities, at most 25 rows per search, from the view selected by the caller through
 * RetornoPesquisa1. That register is thus an input before construction and a result afterwards.
 */
#include "forms/UPesqSimplesCidade.h"

#include "FuncaoGlobal/UGlobais.h"

const QString TFPesqSimplesCidade::ViewInativas = QStringLiteral("VIEW_PESQUISACIDADE_INATIVA");

ConfigPesquisaSimples TFPesqSimplesCidade::configuracao()
{
    return {.titulo = "Pesquisa de Cidade",
            .tabela = RetornoPesquisa1 == ViewInativas ? ViewInativas : QStringLiteral("VIEW_PESQUISACIDADE"),
            .colunas = "top 25 *",
            .rotulos = {"Descrição"},
            .campos = "DESCRICAO",
            .campoChave = "DESCRICAO",
            .ordem = "DESCRICAO",
            .retornos = {"CODIGO", "DESCRICAO", "SIG_ESTADO"},
            .grade = {{"DESCRICAO", "Descrição"},
                      {"SIG_ESTADO", "UF"},
                      {"COMISSAO", "Com."},
                      {"SIG_AGENTE", "Agente"},
                      {"NOME", "Nome Agente"},
                      {"SIG_SIGLAAEREA", "Sig. Aérea"},
                      {"SIG_SIGLAAEREAAUX", "Sig. Aérea Alt"}},
            .contem = true,
            .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
            .limpaRetornosSemCampo = true};
}

// The settings are evaluated before the base constructor runs, so the view request is read before
// the body clears it.
TFPesqSimplesCidade::TFPesqSimplesCidade(QWidget* parent) : TFPesqSimples(parent, configuracao())
{
    LimpaRetornoPesquisa(1, 4);
}

void TFPesqSimplesCidade::PreencheRetornos(bool duploClique)
{
    // An open but empty list returns an empty code through the base class, whereas a query that is
    // not open returns "0".
    if (QrySelecao->isActive()) {
        TFPesqSimples::PreencheRetornos(duploClique);
        return;
    }
    RetornoPesquisa1 = QStringLiteral("0");
    LimpaRetornoPesquisa(2, 3);
}
