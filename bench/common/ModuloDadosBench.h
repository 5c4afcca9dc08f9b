#pragma once

class QString;
class TFDMDataBase;
namespace korv::db {
class Connection;
}

// The program's data module on the database the libpq environment names (PGDATABASE ...),
// made on first use and kept for the benchmark's run: what the screens and documents reach.
TFDMDataBase& ModuloDadosBench();
// Its main connection, where the screens' requests go.
korv::db::Connection& ConexaoModuloBench();
// The same connection bound to the demo administrator (company group 1) with the session's
// tables and rights as a login leaves them: the tool bars read their rights, the record
// procedures stamp the session's user. Bound on the first call.
korv::db::Connection& ConexaoLogadaBench();
// A web session of the demo administrator (company group 1) under the id given, registered
// once: what the report service's functions are called with.
void SessaoWebBench(korv::db::Connection& conexao, const QString& sessao);
