/*
 * Configures the generic search screen for holidays, ordered and keyed by date: the base class
 * does the searching, and a choice returns the date first and the description second, with no
 * column for the third.
 */
#include "geography/UPesqSimplesFeriado.h"

TFPesqSimplesFeriado::TFPesqSimplesFeriado(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Feriado",
                             .tabela = "VIEW_PESQUISAFERIADO",
                             .rotulos = {"Sigla", "Descrição"},
                             .campos = "DATA,DESCRICAO",
                             .campoChave = "DATA",
                             .ordem = "DATA",
                             .retornos = {"DATA", "DESCRICAO", ""},
                             .grade = {{"DATA", "Data"}, {"DESCRICAO", "Descrição"}},
                             .limpaRetornosSemCampo = true})
{
}
