#pragma once

// Cell references of workbook formulas: column letters, and the references a formula keeps
// pointing at the same cells when rows or cells of a sheet move (as a spreadsheet program adjusts
// them when rows are inserted or deleted or cells are deleted to the left).

#include <QString>

namespace korv::office {

// "A" for 1, "AB" for 28.
QString letrasColuna(int coluna);
// The column (from 1) of a cell reference such as "AB12"; 0 when it does not start with letters.
int colunaDaReferencia(const char* referencia);
// "B8" -> row 8, column 2; false for anything else.
bool celulaDaReferencia(const QString& referencia, int& linha, int& coluna);

// A change of a sheet's layout.
struct MudancaAba {
    enum class Tipo { InsereLinhas, ApagaLinhas, ApagaCelulasEsquerda };
    Tipo tipo = Tipo::InsereLinhas;
    int linha = 0;      // first row inserted or deleted; first row of the deleted cells
    int quantas = 0;    // rows inserted or deleted
    int ultimaLinha = 0, primeiraColuna = 0, ultimaColuna = 0;  // the deleted cells' block
};

// The formula (without "=") with its references to the changed sheet adjusted: the unqualified
// ones when the formula is on that sheet, and those qualified with its name. A reference to a
// deleted cell becomes #REF!; a range keeps the cells that remain. References to several sheets
// at once ('a:b'!B8) are left as they are.
QString ajustaFormula(const QString& formula, bool formulaNaAba, const QString& aba, const MudancaAba& mudanca);

// A1 form of an R1C1 formula written in the cell at row and column: R[-2]C is the cell two rows up
// in the same column, R4C2 the absolute $B$4.
QString formulaR1C1ParaA1(const QString& formula, int linha, int coluna);

}  // namespace korv::office
