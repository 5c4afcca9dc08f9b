#pragma once

// The tariff of the party that pays a dispatch note: the tariff kinds the payer may be priced
// in, the payer's groups per kind, and the group and model of the ND's kind and its surcharge
// set written into the ND (with the FOB-dirigido rule: a recipient-paid ND priced with the
// sender's tariff). The groups and models come from the database (400_tarifa_pagador_nd.sql).

#include <QString>

#include "platform/db/Value.h"

namespace korv::db {
class Connection;
}
class TNotaDespacho;

// What the payer-tariff resolution keeps for one ND between calls.
struct EstadoTarifaPagadorND {
    QString GrupoAereoPagador;
    QString GrupoRodoviarioPagador;
    // The group a weight limit switches the ND to.
    QString GrupoAlternativoPagador;
    // The payer's own alternative group, offered as second group by the tariff-model lookups.
    QString GrupoAlternativoCliente;
    // "S" when the next resolution must write the payer's tariff into the ND.
    QString RecarregaTarifaPagador = QStringLiteral("S");
    bool UsaTarifaAlternativa = false;
    // "S" until the standard-tariff warning was shown once after a change of payer.
    QString AvisaTarifaPadrao = QStringLiteral("N");
    // The payer (tariff kind, kind of freight and tax id) the warning was last shown for on this
    // note: the several re-reads one change of payer runs warn once.
    QString PagadorAvisadoTarifaPadrao;
    // The tariff kept when the ND was opened or its change began.
    QString TipoTabelaMantido;
    QString GrupoTarifaMantido;
    QString ModeloTarifaMantido;
    // The FOB-dirigido switch of the last client-tariff query, reused by the next query that
    // does not set its own.
    QString UltimoFobDirigido = QStringLiteral("N");
};

// The answer of the client-tariff query: the groups per kind ("000": none, "PAD": standard).
struct TarifaClienteND {
    QString retorna;
    QString aerea, rodoviaria, correio, expressa, generalidade, alternativa;
    bool exigeFatorCubagem = false;
    // The group of a tariff kind letter ("A", "R", "C", "E"); empty for another letter.
    QString grupoDoTipo(const QString& tipo) const;
    bool semTarifa() const;
};
TarifaClienteND ConsultaTarifaClienteND(korv::db::Connection& conexao, const QString& cnpj,
                                        const QString& fobDirigido);

// The model a group prices with in one table ("A", "R", "C", "E", or "G" for the surcharge sets
// suiting the tariff kind `tipoTarifa`).
struct ModeloTarifaND {
    bool existe = false;
    korv::db::Variant sequencia;
    QString padraoCubagem;
};
ModeloTarifaND ConsultaModeloTarifaND(korv::db::Connection& conexao, const QString& tabela, const QString& grupo,
                                      const QString& tipoTarifa = {});
// Whether the sender ships FOB-dirigido.
bool RemetenteFobDirigidoND(korv::db::Connection& conexao, const QString& cnpj);

// Rebuilds the tariff kinds offered for the payer and the payer's groups (the alternative group
// of a weight limit among them), then writes the payer's tariff (CarregaTarifaPagadorND). Only
// while the ND is open.
void DefineTarifaPagadorND(TNotaDespacho& documento);
// Writes the payer's groups and models of the selected kind and its surcharge set into the ND
// being entered or changed, when RecarregaTarifaPagador asks for it; marks the ND not
// calculated. Does nothing in automatic mode.
void CarregaTarifaPagadorND(TNotaDespacho& documento);
// Selects a tariff kind in the choice (see the algorithm in the source).
void PosicionaTipoTabelaND(TNotaDespacho& documento, const QString& letra);

// The standard-tariff warning's text.
QString MensagemTarifaPadraoND();
