/*
 * Sets up the TFPesqSimples lookup on VIEW_ARQUIVO_CAIXAS; rotulos and campos pair up by position,
 * and the designated initialisers must keep the order in which the base's structure declares its
 * fields.
 */
#include "archive/telas/UPesqSimplesArquivoCaixas.h"

TFPesqSimplesArquivoCaixas::TFPesqSimplesArquivoCaixas(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Caixas",
                             .tabela = "VIEW_ARQUIVO_CAIXAS",
                             .rotulos = {"Código", "Descrição"},
                             .campos = "COD_CAIXA,DESCRICAO",
                             .campoChave = "COD_CAIXA",
                             .ordem = "COD_CAIXA",
                             .retornos = {"COD_CAIXA", "DESCRICAO"},
                             .grade = {{"COD_CAIXA", "Cód. Caixa"}, {"DESCRICAO", "Descrição"}}})
{}
