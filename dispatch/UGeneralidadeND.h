#pragma once

// The surcharges step of the freight calculation: the charges beside the tariff (ad valorem,
// pick-up, delivery, dispatch, emergency, redispatch, escort, Suframa, others, discount,
// packing, increase) priced by dbo.stored_calcula_generalidade from the ND's surcharge set and
// written into the ND's charge components. The rules are in
// database/dispatch/PRICING.md.

#include <QDateTime>
#include <functional>

#include "dispatch/UFuncoesND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

// What the step asks of its host (each may be empty).
struct TelaGeneralidadeND {
    std::function<void()> reabilitaCalcular;
    // Detach and attach again the handlers that mark the ND not calculated when a priced field
    // changes; they are attached again however the step ends. The program has both left empty: the
    // calculation run holds the note's rules suspended for its whole length, so nothing the step
    // writes marks the note not calculated; a host pricing without that suspension sets them.
    std::function<void()> desligaAvisos;
    std::function<void()> religaAvisos;  // left empty with desligaAvisos, for the same reason
    // The tariff step with discount 0 and partial freight 0, run when the others are a share of
    // the tariff so that TARIFA_VALOR is current. Without it the ND's TARIFA_VALOR is used.
    std::function<void()> calculaTarifa;
};

// What the surcharges step reads before pricing, and the ad-valorem discount read just before it
// (BuscaDescontoAdValoremND), asked in one request by the calculation run: they depend only on
// the ND as the step finds it.
struct ConsultasGeneralidadeND {
    korv::db::Currency descontoAdValorem;  // the discount of the tariff's validity (0: none)
    bool aplicaKm = false;                 // the tariff is charged by the kilometre
    int km = 0;                            // the route's kilometres then (0: unknown)
    korv::db::Variant classificacao;       // the payer classification (ClassificacaoClienteND)
};
// Inside a calculation run the answer is asked once and kept; the weight limit's request asks it
// beside its own (PerguntaConsultasGeneralidadeND: the select and its values for the ND as it stands).
ConsultasGeneralidadeND LeConsultasGeneralidadeND(ContextoFreteND& contexto, korv::db::Connection& conexao,
                                                  const korv::db::Dataset& nd, const QDateTime& emissao);
struct PerguntaGeneralidadeND {
    QString sql;
    QVariantList valores;
};
PerguntaGeneralidadeND PerguntaConsultasGeneralidadeND(const ContextoFreteND& contexto, const korv::db::Dataset& nd,
                                                       const QDateTime& emissao);

// Prices the ND's surcharges. `notasFiscais` gives only its number of rows; `veiculos` (the
// ND's vehicle classes, may be null or closed) is sent with the call, so an ND without classes
// is priced without any. `emissao` picks the validity of the surcharge set in force. `lidas`:
// the step's look-ups read already for the ND as it stands (null: the step asks them).
void CalculaGeneralidadesND(ContextoFreteND& contexto, korv::db::Connection& conexao, korv::db::Dataset& nd,
                            const korv::db::Dataset& notasFiscais, korv::db::Dataset* veiculos,
                            const QDateTime& emissao, const TelaGeneralidadeND& tela = {},
                            const ConsultasGeneralidadeND* lidas = nullptr);

// The tariff kind of the surcharge sets a note of kind `tipo` may not take: road sets for air and
// express notes, air sets for road notes, none for parcels.
QString TipoGeneralidadeExcluidoND(const QString& tipo);

// The kilometres of an ND whose tariff is charged by distance (VerificaTarifaKmRodado): the road
// distance from the city of its destination airport to its delivery city (BuscaKmRodado) goes to
// KMRODADO_VALOR; a distance of 0 (unknown) leaves the field as it is. The first thing the
// surcharges step does.
void AtualizaKmRodadoND(ContextoFreteND& contexto, korv::db::Connection& conexao, korv::db::Dataset& nd);
// Whether the ND's tariff (kind, group and model) is charged by the kilometre.
bool VerificaTarifaKmRodado(ContextoFreteND& contexto, korv::db::Connection& conexao, const korv::db::Dataset& nd);
// The road kilometres from the city of airport `siglaAerea` to city `cidade`/`uf` for payer
// `cnpj`; 0 when unknown.
int BuscaKmRodado(korv::db::Connection& conexao, const QString& siglaAerea, const QString& cidade, const QString& uf,
                  const QString& cnpj);

// The payer classification of the ND (null when the payer has none).
korv::db::Variant ClassificacaoClienteND(const ContextoFreteND& contexto, korv::db::Connection& conexao,
                                         const korv::db::Dataset& nd);

// Whether the ND's pick-ups are priced as unproductive: its company group is the one of the
// workstation setting [CALCULO] "GRUPO COLETA IMPRODUTIVA" (100 when unset). Decided on every
// calculation from the ND itself, never kept in the database session.
bool ColetaImprodutivaND(const korv::db::Dataset& nd);

// The city code of a city name in a state, null when there is none.
korv::db::Variant CodigoCidadeND(korv::db::Connection& conexao, const QString& cidade, const QString& uf);
// The same, taken from the codes the last place refresh of the ND resolved while the ND still
// names that city and state; asked otherwise.
korv::db::Variant CodigoCidadeND(const ContextoFreteND& contexto, korv::db::Connection& conexao, const QString& cidade,
                                 const QString& uf);
