#pragma once

#include <QString>

namespace korv::db {
class Connection;
}

// Fills the database of `conexao` up to the volumes of a benchmark's SQL file (a resource path):
// parts that start with a line "-- @part NAME" and a line "-- @done QUERY" (a query answering
// true when the part's rows are there already). A part without "-- @done" holds helpers that
// every filling part needs (pg_temp functions); it runs before them, after the helpers that every
// volume file may call (volume_comum.sql beside this file). Each part that is not there
// yet runs whole in one transaction, then the statistics are refreshed; nothing runs when every
// part is there. Progress goes to standard error.
void PreencheVolumes(korv::db::Connection& conexao, const QString& arquivoSql);
