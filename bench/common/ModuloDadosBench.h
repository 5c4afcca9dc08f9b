#pragma once

class TFDMDataBase;
namespace korv::db {
class Connection;
}

// The program's data module on the database the libpq environment names (PGDATABASE ...),
// made on first use and kept for the benchmark's run: what the screens and documents reach.
TFDMDataBase& ModuloDadosBench();
// Its main connection, where the screens' requests go.
korv::db::Connection& ConexaoModuloBench();
