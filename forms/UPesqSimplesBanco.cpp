/*
 * Configures the simple lookup for banks, searched by sigla or description; BANCO goes back in
 * register 2 without being shown in the grid, and the description goes back in register 3.
 */
#include "forms/UPesqSimplesBanco.h"

TFPesqSimplesBanco::TFPesqSimplesBanco(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Banco",
                             .tabela = "VIEW_PESQUISABANCO",
                             .rotulos = {"Sigla", "Descrição"},
                             .campos = "SIGLA,DESCRICAO",
                             .campoChave = "SIGLA",
                             .ordem = "SIGLA",
                             .retornos = {"SIGLA", "BANCO", "DESCRICAO"},
                             .grade = {{"SIGLA", "Sigla"}, {"DESCRICAO", "Descrição"}}})
{}
