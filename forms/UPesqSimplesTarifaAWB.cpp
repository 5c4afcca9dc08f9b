/*
 * Configures a tariff lookup over VIEW_PESQUISATARAWB, keyed by the carrier's sigla.
 */
#include "forms/UPesqSimplesTarifaAWB.h"

// The caption "Descrição" searches NOME, the same column the grid heads as "Nome". The tarifario
// option is on, but filtraGrupoCliente is not set and keeps its default.
TFPesqSimplesTarifaAWB::TFPesqSimplesTarifaAWB(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Tarifas AWB",
                             .tabela = "VIEW_PESQUISATARAWB",
                             .rotulos = {"Sigla", "Descrição"},
                             .campos = "SIG_TRANSPORTADORA,NOME",
                             .campoChave = "SIG_TRANSPORTADORA",
                             .ordem = "SIG_TRANSPORTADORA,NOME",
                             .retornos = {"SIG_TRANSPORTADORA", "NOME"},
                             .grade = {{"SIG_TRANSPORTADORA", "Sigla"}, {"NOME", "Nome"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true,
                             .tarifario = true})
{}
