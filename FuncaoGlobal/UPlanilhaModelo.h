#pragma once

// Filling report workbooks from the database: cells written with filter values and query
// ranges refreshed with the rows of their SQL, in a template that is then saved under a new
// name (see platform/office/ModeloXlsx.h).

#include <QString>

namespace korv::db {
class Connection;
}
namespace korv::office {
class ModeloXlsx;
}

// Writes the text into the cell at row and column (from 1) of the sheet.
void EscreveCelulaExcel(korv::office::ModeloXlsx& pasta, const QString& aba, const QString& texto, int linha,
                        int coluna);
// Runs commandText and writes its rows from the top-left cell of the named range on: a row of
// the field names, then one row per record (numbers as numbers). Returns when the rows are in
// the workbook; database errors reach the caller.
void AtualizaQueryTableExcel(korv::office::ModeloXlsx& pasta, korv::db::Connection& conexao,
                             const QString& commandText, const QString& nomeFaixa);
