/*
 * Describes a document-type lookup entirely through constructor data; the behaviour comes from
 * TFPesqSimplesSiglaAerea.
 */
#include "forms/UPesqDiversosColeta.h"

// Designated initialisers must keep the declaration order of the structure's members. ID_DOCTO is
// selected because it is the third returned column, though grade does not list it.
TFPesqDiversosColeta::TFPesqDiversosColeta(QWidget* parent)
    : TFPesqSimplesSiglaAerea(parent, {.titulo = "Pesquisa de Diversos",
                                       .tabela = "DOCTO_DIVERSOS",
                                       .colunas = "ID_DOCTO, SIGLA_DOCTO, DESC_DOCTO",
                                       .rotulos = {"Sigla", "Descrição"},
                                       .campos = "SIGLA_DOCTO,DESC_DOCTO",
                                       .campoChave = "SIGLA_DOCTO",
                                       .ordem = "SIGLA_DOCTO,DESC_DOCTO",
                                       .retornos = {"SIGLA_DOCTO", "DESC_DOCTO", "ID_DOCTO"},
                                       .grade = {{"SIGLA_DOCTO", "Sigla"}, {"DESC_DOCTO", "Nome"}},
                                       .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                                       .limpaRetornosSemCampo = true})
{}
