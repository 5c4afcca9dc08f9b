#pragma once

// Filling a record procedure (STORED_IAE_<TABLE>) from the dataset whose fields carry the names
// of its parameters.

#include <QString>

#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

// Fills every input parameter of `stored` from the field of `dataset` named like it (without the
// "@"; letter case ignored); does not run the procedure. "@TIPO" takes `acao`, "@ACAO_WEB" "I",
// "@SESSION" stays null and "@NUM_PREFAT_DHL" is 0. Blank texts go as null; texts longer than
// the parameter's declared size are cut, except a key of the row (a column of a primary key or
// unique constraint of its table, or a field the dataset selects by): that is refused with a
// message and a silent abort, since cutting it would save another record. Output parameters of
// number types go in as 0. A parameter without a field fails naming the field; a procedure on
// another connection than the dataset stops the action with "Erro de configuração de
// Connection!". `sessao` false skips making the session tables, for a caller that filled them
// for this connection already (one procedure filled many times in a row).
void PreencheParametrosStored(korv::db::StoredProc& stored, korv::db::Dataset& dataset, const QString& acao,
                              bool sessao = true);
