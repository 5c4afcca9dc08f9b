#pragma once

// The postal freight quote: the request to the quote service of the web server and the reading
// of its answer, without widgets (the quote screen TFCalcCorreios and its tests use it).

#include <QString>
#include <optional>

#include "platform/db/Currency.h"

// The service code of a postal service caption ("SEDEX" 40010, "SEDEX Hoje" 40290, "SEDEX 10"
// 40215, "SEDEX a Cobrar" 40045); empty for any other text.
QString CodigoServicoCorreios(const QString& servico);

struct PedidoCotacaoCorreios {
    QString servico;  // caption, as in CodigoServicoCorreios
    QString cepOrigem;
    QString cepDestino;
    QString peso;            // whole kilograms, as typed
    bool maoPropria = false;
    bool avisoRecebimento = false;
    QString valorDeclarado;  // as typed
};

// The address of the quote service: setting [CAMINHOS] COTACAO_CORREIOS, by default the path
// "wscc/" of the web base address.
QString EnderecoCotacaoCorreios();
// The request's address with its query keys in their fixed order.
QString UrlCotacaoCorreios(const QString& endereco, const PedidoCotacaoCorreios& pedido);
// Whether the weight is a whole number and the declared value a money value.
bool ParametrosCotacaoValidos(const PedidoCotacaoCorreios& pedido);
// The freight value of an answer: a positive money value written with a decimal comma
// ("25,50", "1.234,50") or a decimal point ("25.50"); nullopt for anything else.
std::optional<korv::db::Currency> LeValorCotacaoCorreios(const QString& resposta);
// Sends the request and reads the answer; a failed request or an answer that is no freight
// value throws korv::net::ErroHttp with a message for the user.
korv::db::Currency CotaFreteCorreios(const PedidoCotacaoCorreios& pedido);
