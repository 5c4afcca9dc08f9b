/*
 * Configures a lookup over VIEW_PESQUISAESTADO in which the sigla is both the key and the first
 * returned value. Neither contem nor lembranca is set, so their defaults apply.
 */
#include "forms/UPesqSimplesEstado.h"

TFPesqSimplesEstado::TFPesqSimplesEstado(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Estado",
                             .tabela = "VIEW_PESQUISAESTADO",
                             .rotulos = {"Sigla", "Descrição"},
                             .campos = "SIGLA,DESCRICAO",
                             .campoChave = "SIGLA",
                             .ordem = "SIGLA,DESCRICAO",
                             .retornos = {"SIGLA", "DESCRICAO"},
                             .grade = {{"SIGLA", "Sigla"}, {"DESCRICAO", "Descrição"}}})
{}
