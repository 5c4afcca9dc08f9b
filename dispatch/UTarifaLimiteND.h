#pragma once

// The tariff limit (a client tariff valid only up to a weight) and the ad-valorem discount of the
// ND's tariff on its route.

#include <QDateTime>
#include <functional>

#include "dispatch/UFuncoesND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

// What the tariff-limit step asks of the screen and of the service step (each may be empty).
struct TelaTarifaLimiteND {
    std::function<void()> reabilitaCalcular;
    // Applies the chosen offered service (changed to the alternative tariff) to the ND. Without
    // it, or without a chosen service, the alternative tariff is written into the ND directly.
    std::function<void()> aplicaServico;
};

// When the ND's taxed weight is above a limit of its tariff: tells the user which tariff will be
// used (kept as the last message in quiet mode, so a batch run never waits on a box), switches
// the ND to it and stops the run, for the user to calculate again. Nothing happens below every
// limit.
void VerificaTarifaLimiteND(ContextoFreteND& contexto, korv::db::Connection& conexao, korv::db::Dataset& nd,
                            const TelaTarifaLimiteND& tela = {});
// Sets DescontoAdValoremND from the ND's tariff on its route, in force on `emissao` (0 when none).
void BuscaDescontoAdValoremND(ContextoFreteND& contexto, korv::db::Connection& conexao, const korv::db::Dataset& nd,
                              const QDateTime& emissao);
