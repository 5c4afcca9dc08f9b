/*
 * Configures a tariff lookup over VIEW_PESQUISATARAWBEXPRESSA by carrier sigla or name, sorted by
 * the sigla alone.
 */
#include "forms/UPesqSimplesTarifaAWBExpressaTAM.h"

// Neither lembranca nor limpaRetornosSemCampo is set, so both keep the defaults of
// ConfigPesquisaSimples.
TFPesqSimplesTarifaAWBExpressaTAM::TFPesqSimplesTarifaAWBExpressaTAM(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Tarifa Expressa AWB - TAM",
                             .tabela = "VIEW_PESQUISATARAWBEXPRESSA",
                             .rotulos = {"Sigla", "Descrição"},
                             .campos = "SIG_TRANSPORTADORA,NOME",
                             .campoChave = "SIG_TRANSPORTADORA",
                             .ordem = "SIG_TRANSPORTADORA",
                             .retornos = {"SIG_TRANSPORTADORA", "NOME"},
                             .grade = {{"SIG_TRANSPORTADORA", "Sigla"}, {"NOME", "Nome"}},
                             .tarifario = true})
{}
