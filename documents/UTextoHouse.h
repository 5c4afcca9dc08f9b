#pragma once

// The air house document (CTA) as printer text for the pre-printed continuous form of the
// dot-matrix printers: 36 lines of ESC/P text in Windows-1252, each ending in CR LF. The lines and
// columns are fixed by the form.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/db/Currency.h"

namespace korv::db {
class Connection;
}

// What the form shows of one house: texts already in their printed form (empty for null), the
// amounts as they are.
struct LinhaHouseTexto {
    QString sigla, cifFob, conteudo, embalagem;
    QString remCnpj, remNome, remEndereco, remBairro, remEstado, remCidade, cep, inscRem, remSigla;
    QString destCnpj, destNome, destEndereco, destBairro, destEstado, destCidade, expr2, inscDest, destSigla;
    QString valorNotas, volumes, pesoReal, pesoTaxado, aliquotaIcms, codigoFiscal, nfs, nd;
    korv::db::Currency tarifa, advalorem, entrega, outros, despacho, frete, baseCalculo, valorIcms;
    std::optional<double> freteValor, pesoTaxadoValor;  // for the freight per kilogram
    QDateTime dataHora;
};

// A decimal in the plain printed form: decimal comma, no thousands separator, no trailing
// zeros ("12,5", "20", "0").
QString TextoDecimalHouse(korv::db::Currency valor);
// A number in the general 15-digit form with a decimal comma ("6,8", "0,333333333333333").
QString TextoNumeroGeral(double valor);
// "###,##0.00" with "." for thousands and a decimal comma ("1.234,50").
QString QuantiaMascaraHouse(korv::db::Currency valor);

// The 36 lines of the form for one house, with the observation printed on lines 21 and 22.
QByteArray TextoHouse(const LinhaHouseTexto& linha, const QString& observacao);

// The group code and the ND number taken from the caller's argument ("001-123" -> "123").
QString NumeroNDDoArgumento(const QString& argumento);

// The print row of the ND of company group `sigla` (its live house); nothing when the ND has no
// house in the print view.
std::optional<LinhaHouseTexto> LeLinhaHouseTexto(korv::db::Connection& conexao, const QString& sigla, int nd);
