#include "forms/UPesqSimplesCubagem.h"

TFPesqSimplesCubagem::TFPesqSimplesCubagem(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Padrão Cubagem",
                             .tabela = "CODCUBAGEM",
                             .rotulos = {"Sigla", "Descrição"},
                             .campos = "SIGLA,DESCRICAO",
                             .campoChave = "SIGLA",
                             .ordem = "SIGLA",
                             .retornos = {"SIG_GRUPOCLIENTE", "SIGLA"},
                             .grade = {{"SIGLA", "Sigla"},
                                       {"DESCRICAO", "Descrição"},
                                       {"COMPRIM", "Comp."},
                                       {"ALTURA", "Altura"},
                                       {"LARGURA", "Largura"},
                                       {"PESO_AEREO", "Peso Aéreo"},
                                       {"PESO_RODOV", "Peso Rodov."}},
                             .filtraGrupoCliente = true})
{}
