/*
 * Sets up the lookup form TFPesqSimples to search VIEW_PESQUISACODOCORRENCIA by CODIGO or TEXTO,
 * sorted by CODIGO and returning both columns.
 */
#include "tracking/UPesqSimplesCodOcorrencia.h"

// The third entry of retornos is empty because this lookup returns just two values.
TFPesqSimplesCodOcorrencia::TFPesqSimplesCodOcorrencia(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Código de Ocorrência",
                             .tabela = "VIEW_PESQUISACODOCORRENCIA",
                             .rotulos = {"Código", "Texto"},
                             .campos = "CODIGO,TEXTO",
                             .campoChave = "CODIGO",
                             .ordem = "CODIGO",
                             .retornos = {"CODIGO", "TEXTO", ""},
                             .grade = {{"CODIGO", "Código"}, {"TEXTO", "Texto"}},
                             .limpaRetornosSemCampo = true})
{
}
