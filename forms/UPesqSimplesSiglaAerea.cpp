/*
 * Looks up airport codes by sigla or name and can limit the rows to those with tpSigCompetencia =
 * 1.
 */
#include "forms/UPesqSimplesSiglaAerea.h"

// Delegates to the protected constructor, which takes the configuration as an argument so that a
// derived lookup can pass its own.
TFPesqSimplesSiglaAerea::TFPesqSimplesSiglaAerea(QWidget* parent)
    : TFPesqSimplesSiglaAerea(parent, {.titulo = "Pesquisa de Sigla Aérea",
                                       .tabela = "VIEW_PESQUISASIGLAAEREA",
                                       .rotulos = {"Sigla", "Descrição"},
                                       .campos = "SIGLA,NOME",
                                       .campoChave = "SIGLA",
                                       .ordem = "SIGLA,NOME",
                                       .retornos = {"SIGLA", "NOME"},
                                       .grade = {{"SIGLA", "Sigla"}, {"NOME", "Nome"}},
                                       .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                                       .limpaRetornosSemCampo = true})
{}

TFPesqSimplesSiglaAerea::TFPesqSimplesSiglaAerea(QWidget* parent, const ConfigPesquisaSimples& config)
    : TFPesqSimples(parent, config)
{}

void TFPesqSimplesSiglaAerea::AposPesquisa(bool primeira)
{
    // The base step runs first and the filter is set after it. This happens on the opening search
    // and on later ones alike, with the flag's value at that time; when the flag is off, an empty
    // filter is passed.
    TFPesqSimples::AposPesquisa(primeira);
    FiltraResultado(m_somenteCompetencia ? QStringLiteral("tpSigCompetencia = 1") : QString());
}
