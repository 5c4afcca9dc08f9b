/*
 * Describes the table DESPESA_OPERACAO to the generic lookup, which does the searching.
 */
#include "manifests/tela/UPesqSimplesDespesaOperacao.h"

// The key field and the sort order are the description, while the code is the first return;
// callers therefore find the code in the first position.
TFPesqSimplesDespesaOperacao::TFPesqSimplesDespesaOperacao(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa",
                             .tabela = "DESPESA_OPERACAO",
                             .rotulos = {"Código", "Descrição"},
                             .campos = "DES_CODIGO,DES_DESCRICAO",
                             .campoChave = "DES_DESCRICAO",
                             .ordem = "DES_DESCRICAO",
                             .retornos = {"DES_CODIGO", "DES_DESCRICAO"},
                             .grade = {{"DES_CODIGO", "Código"}, {"DES_DESCRICAO", "Descrição"}},
                             .contem = true,
                             .limpaRetornosSemCampo = true})
{}
