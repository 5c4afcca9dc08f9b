#pragma once

// A freight matrix (one row per weight, one column per group of destination codes, the origin
// in column A) turned into a workbook of one row per origin and destination with one column
// per weight, which an import then reads like any sheet of routes.

#include <QDateTime>
#include <QString>
#include <functional>

namespace korv::office {

struct ConversaoMatriz {
    QString caminho;  // the workbook written; empty when the matrix is out of standard
    QString erro;     // then the line that says what was not found ("ERRO 1:..." to "ERRO 4:...")
};

// Called with the value column being written (from 0) and their count.
using AndamentoMatriz = std::function<void(int coluna, int colunas)>;

// Reads the first sheet of `matriz` and writes the converted workbook in `pasta`, named by
// `quando` ("yyyyMMddhhmmsszzz.xlsx"). The header row is the first of rows 1 to 30 whose
// column A reads "ORIGEM" or "DESTINO" (case aside); it runs up to its first empty cell (within
// 30 columns); the value columns begin at the first of columns 1 to 10 that is neither of those
// nor a weight ("PESO"); the weight rows go from the row under the header to the last before
// column A is empty. Output: row 5 "ORIGEM", "DESTINO" (swapped when the matrix's header says
// "DESTINO") and each weight's text; from row 6, for each value column and each destination
// code of its header (split at blanks and hyphens), the origin of the first weight row, the
// code and that column's prices per weight, as numbers shown "0,00" (0 for an empty cell).
// Throws ErroPlanilha when a file cannot be read or written, or a price is not a number.
ConversaoMatriz ConverteMatrizFrete(const QString& matriz, const QString& pasta, const QDateTime& quando,
                                    const AndamentoMatriz& andamento = {});

}  // namespace korv::office
