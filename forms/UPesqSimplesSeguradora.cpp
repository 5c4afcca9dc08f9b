/*
 * Configures two independent lookups, one over SEGURADORA and one over SEGURADORA_APOLICE. They
 * share the same options and differ in title, table, fields and grid headings; neither adds
 * behaviour to TFPesqSimples.
 */
#include "forms/UPesqSimplesSeguradora.h"

// Captions pair with fields by position, so "Descrição" searches DS_SEGURADORA.
TFPesqSimplesSeguradora::TFPesqSimplesSeguradora(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Seguradora",
                             .tabela = "SEGURADORA",
                             .rotulos = {"Código", "Descrição"},
                             .campos = "ID_SEGURADORA,DS_SEGURADORA",
                             .campoChave = "ID_SEGURADORA",
                             .ordem = "ID_SEGURADORA,DS_SEGURADORA",
                             .retornos = {"ID_SEGURADORA", "DS_SEGURADORA"},
                             .grade = {{"ID_SEGURADORA", "Código"}, {"DS_SEGURADORA", "Descrição"}},
                             .contem = true,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{}

// The second caption also reads "Descrição", but here it searches APOLICE, the policy number,
// which the grid heads as "Apólice". No insurer column is searched, shown or returned.
TFPesqSimplesSeguradoraapolice::TFPesqSimplesSeguradoraapolice(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Apólice",
                             .tabela = "SEGURADORA_APOLICE",
                             .rotulos = {"Código", "Descrição"},
                             .campos = "ID_APOLICE,APOLICE",
                             .campoChave = "ID_APOLICE",
                             .ordem = "ID_APOLICE,APOLICE",
                             .retornos = {"ID_APOLICE", "APOLICE"},
                             .grade = {{"ID_APOLICE", "Código"}, {"APOLICE", "Apólice"}},
                             .contem = true,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{}
