/*
 * Sets up the lookup form TFPesqSimples over VIEW_PESQUISACODOCORRENCIA with rows sorted by TEXTO,
 * so the user browses by description while CODIGO stays the key.
 */
#include "tracking/UPesqSimplesOcorrenciaAplicar.h"

// CODIGO appears under the caption "ID"; the column returned is still CODIGO.
TFPesqSimplesOcorrenciaAplicar::TFPesqSimplesOcorrenciaAplicar(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Ocorrência a ser aplicada",
                             .tabela = "VIEW_PESQUISACODOCORRENCIA",
                             .rotulos = {"ID", "Descrição"},
                             .campos = "CODIGO,TEXTO",
                             .campoChave = "CODIGO",
                             .ordem = "TEXTO",
                             .retornos = {"CODIGO", "TEXTO", ""},
                             .grade = {{"CODIGO", "ID"}, {"TEXTO", "Descrição"}},
                             .limpaRetornosSemCampo = true})
{
}
