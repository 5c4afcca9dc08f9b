#pragma once

// What the NOTFIS import reads of the database before it writes: the customer lists of the
// layouts and the remark of the pick-up order the notes go with.

#include "edi/ULeitorNotfis.h"

namespace korv::db {
class Connection;
}

TListasClientesNotfis CarregaListasClientesNotfis(korv::db::Connection& conexao);

// The remark of a pick-up order, which the notes an import makes for it carry; empty when the
// order has none or does not exist.
QString BuscaObservacaoColeta(korv::db::Connection& conexao, int grupoColeta, int numeroColeta);
