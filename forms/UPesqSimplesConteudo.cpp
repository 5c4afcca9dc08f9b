/*
 * Supplies TFPesqSimples with a fixed configuration for finding rows of CONTEUDO by code or
 * description. Captions and searched fields pair by position, so "Código" belongs to ID_CONTEUDO
 * and "Descrição" to DS_CONTEUDO.
 */
#include "forms/UPesqSimplesConteudo.h"

TFPesqSimplesConteudo::TFPesqSimplesConteudo(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa Conteúdo",
                             .tabela = "CONTEUDO",
                             .rotulos = {"Código", "Descrição"},
                             .campos = "ID_CONTEUDO,DS_CONTEUDO",
                             .campoChave = "ID_CONTEUDO",
                             .ordem = "ID_CONTEUDO,DS_CONTEUDO",
                             .retornos = {"ID_CONTEUDO", "DS_CONTEUDO"},
                             .grade = {{"ID_CONTEUDO", "Cód"}, {"DS_CONTEUDO", "Descrição"}}})
{}
