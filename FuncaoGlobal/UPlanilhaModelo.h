#pragma once

// Filling report workbooks from the database: cells written with filter values and query
// ranges refreshed with the rows of their SQL, in a template that is then saved under a new
// name (see platform/office/ModeloXlsx.h).

#include <QString>
#include <QtGlobal>

namespace korv::db {
class Connection;
class Dataset;
}
namespace korv::office {
class ModeloXlsx;
}

// Registers with the database a command that a report workbook is about to run: true when the
// database accepts it, with the log row's id in `logId`. A refused command must not run.
bool RegistraLogExcelBd(const QString& sqlCommand, qint64& logId);
// Records that the registered command has ended (after its rows are in the workbook).
void RegistraTempoExcelBd(qint64 logId);

// Writes the text into the cell at row and column (from 1) of the sheet.
void EscreveCelulaExcel(korv::office::ModeloXlsx& pasta, const QString& aba, const QString& texto, int linha,
                        int coluna);
// Runs commandText and writes its rows from the top-left cell of the named range on: a row of
// the field names, then one row per record (numbers as numbers). The command comes from a
// workbook file, so it is registered first (RegistraLogExcelBd) and a refused one throws
// DbError without running; an accepted one runs in a session of its own opened with the
// connection's settings, in a read-only transaction, under the database role that may read only
// the workbooks' views, and is cancelled after `limiteMs` milliseconds. Returns when the rows are
// in the workbook; database errors reach the caller.
// `background`: the command runs on a worker thread while the windows keep repainting; the
// workbook is filled afterwards.
inline constexpr int kLimiteComandoPlanilhaMs = 120'000;
void AtualizaQueryTableExcel(korv::office::ModeloXlsx& pasta, korv::db::Connection& conexao,
                             const QString& commandText, const QString& nomeFaixa, bool background = false,
                             int limiteMs = kLimiteComandoPlanilhaMs);
// Writes the rows of an open dataset from the top-left cell of the named range on, as a query
// range shows them: a row of the field names, then one row per record (numbers as numbers).
// For the program's own commands, whose values are bound (nothing is registered).
void EscreveConsultaExcel(korv::office::ModeloXlsx& pasta, const QString& nomeFaixa, korv::db::Dataset& consulta);
