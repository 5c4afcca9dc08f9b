/*
 * Configures a tariff lookup over VIEW_PESQUISATARAWBEXPRESSAVARIG, searching by service code,
 * service name or carrier.
 */
#include "forms/UPesqSimplesTarifaAWBExpressaVARIG.h"

// Three fields can be searched but one value is returned, the service code; a caller that needs
// the service name or the carrier does not get it from here. The third caption, "Transp.", pairs
// with SIG_TRANSPORTADORA, the third of campos.
TFPesqSimplesTarifaAWBExpressaVARIG::TFPesqSimplesTarifaAWBExpressaVARIG(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Tarifa Expressa AWB - VARIG",
                             .tabela = "VIEW_PESQUISATARAWBEXPRESSAVARIG",
                             .rotulos = {"Código", "Serviço", "Transp."},
                             .campos = "ID_SERVICOTRANSP,DS_SERVICOTRANSP,SIG_TRANSPORTADORA",
                             .campoChave = "ID_SERVICOTRANSP",
                             .ordem = "ID_SERVICOTRANSP",
                             .retornos = {"ID_SERVICOTRANSP"},
                             .grade = {{"ID_SERVICOTRANSP", "Código"},
                                       {"DS_SERVICOTRANSP", "Serviço"},
                                       {"SIG_TRANSPORTADORA", "Transportadora"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true,
                             .tarifario = true})
{}
