#pragma once

// The customer lists of the NOTFIS layouts as the database keeps them.

#include "edi/ULeitorNotfis.h"

namespace korv::db {
class Connection;
}

TListasClientesNotfis CarregaListasClientesNotfis(korv::db::Connection& conexao);
