#pragma once

// The NF totals of a dispatch note and its total freight from the charge components.

#include <functional>

#include "dispatch/UFuncoesND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

// Sums the NF rows into VALOR_TOT_NOTA_FISCAL and QT_TOT_NOTA_FISCAL (without rows the count is
// 0 and the typed value stays). A repeated NF number (compared trimmed) is an error carrying
// "NF <number as stored> repetida! Favor Verifique."; the rows are left on the first either way.
void TotalizaNotasFiscaisND(korv::db::Dataset& nd, korv::db::Dataset& notasFiscais);
// Has the database add up the charge components into the total freight, the ICMS base and the
// taxes, and takes every answer back (the database may correct components). A negative
// component stops the run with a message naming it: it is never charged as its opposite.
void CalculaTotalND(ContextoFreteND& contexto, korv::db::Connection& conexao, korv::db::Dataset& nd,
                    const std::function<void()>& reabilitaCalcular = {});
