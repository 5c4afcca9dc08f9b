// Layout changes of the template filler: formula references that follow moved rows and cells,
// R1C1 formulas, and a sheet copied, its rows and cells moved with merges, formats and settings.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/office/ModeloXlsx.h"
#include "platform/office/ReferenciasFormula.h"

namespace {

using korv::office::MudancaAba;
using Tipo = MudancaAba::Tipo;

// The test texts are UTF-8, as in the sheet name "Período".
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

TEST(ReferenciasFormula, AjustesPorMudanca)
{
    // One row is inserted before row 9. The next change deletes two rows from row 10 on, that is
    // 10 and 11.
    MudancaAba insere{Tipo::InsereLinhas, 9, 1};
    MudancaAba apaga{Tipo::ApagaLinhas, 10, 2};
    MudancaAba esquerda{Tipo::ApagaCelulasEsquerda, 6, 0, 16, 3, 5};  // C6:E16
    // naAba tells whether the formula stands in the changed sheet "Dia". A reference without a
    // sheet name moves only then; one written Dia! moves from other sheets too, so from outside
    // "Dia!A9+A9" becomes "Dia!A10+A9". References to other sheets, quoted text and a function
    // name such as LOG10 must stay as they are.
    const struct {
        const MudancaAba* mudanca;
        bool naAba;
        const char* formula;
        const char* esperada;
    } casos[] = {
        {&insere, true, "SUM(B8:B14)+C9-$D$20", "SUM(B8:B15)+C10-$D$21"},
        {&insere, true, "'01 mar:03 mar'!B9", "'01 mar:03 mar'!B9"},
        {&insere, false, "Dia!A9+A9", "Dia!A10+A9"},
        {&insere, true, "IF(K9=0,\"A9\",LOG10(2))", "IF(K10=0,\"A9\",LOG10(2))"},
        {&apaga, true, "A10+A12+SUM(A9:A11)+SUM(A10:A11)", "#REF!+A10+SUM(A9:A9)+SUM(#REF!)"},
        {&esquerda, true, "(H8+(G8-H8-I8))/G8", "(E8+(D8-E8-F8))/D8"},
        {&esquerda, true, "C8+B8+H20", "#REF!+B8+H20"},
        {&esquerda, true, "SUM(B8:F8)+SUM(F4:F14)", "SUM(B8:C8)+SUM(F4:F14)"},
    };
    // With rows 10 and 11 deleted, A12 becomes A10, A9:A11 shrinks to A9:A9, and what lay wholly
    // inside becomes #REF!. With C6:E16 deleted, H8 moves three columns to E8 and C8 is lost,
    // while B8, left of the block, and H20, below it, stay. F4:F14 stays as well, since it starts
    // above row 6 and moving a part of it would split the range.
    for (const auto& c : casos)
        EXPECT_EQ(korv::office::ajustaFormula(S(c.formula), c.naAba, S("Dia"), *c.mudanca), S(c.esperada)) << c.formula;
    // The formula is taken as standing in row 16, column 2: twelve rows up is B4 and two rows up
    // is B14.
    EXPECT_EQ(korv::office::formulaR1C1ParaA1(S("SUM(R[-12]C:R[-2]C)"), 16, 2), S("SUM(B4:B14)"));
    // RC without numbers is the formula's own cell, here C8, and stays relative; R1C1 with plain
    // numbers is absolute and becomes $A$1.
    EXPECT_EQ(korv::office::formulaR1C1ParaA1(S("SUM('a:b'!RC)+R1C1"), 8, 3), S("SUM('a:b'!C8)+$A$1"));
}

TEST(EstruturaModelo, CopiaAbaMoveLinhasECelulas)
{
    QTemporaryDir pasta;
    // The real report template is read from the source tree, so KORVELTA_SOURCE_DIR must be set
    // when the test runs.
    const QString modelo = qEnvironmentVariable("KORVELTA_SOURCE_DIR") +
                           S("/webapp/modelos/relatorios/ProdutividadeVeiculo/TemplateCabecalho1.xlsx");
    korv::office::ModeloXlsx livro(modelo);
    // The last argument names the sheet the copy goes in front of, which keeps Template at the end
    // and the days in the order they were copied.
    livro.copiaAba(S("Template"), S("01 mar"), S("Template"));
    livro.copiaAba(S("Template"), S("02 mar"), S("Template"));
    EXPECT_EQ(livro.abas(), (std::vector<QString>{S("01 mar"), S("02 mar"), S("Template")}));
    EXPECT_EQ(livro.leCelula(S("02 mar"), 6, 2), livro.leCelula(S("Template"), 6, 2)) << "the cells came along";
    livro.ocultaLinhasGrade(S("02 mar"));
    EXPECT_TRUE(livro.linhasGradeOcultas(S("02 mar")));
    // The copy has its own view settings; hiding its grid lines leaves those of Template alone.
    EXPECT_FALSE(livro.linhasGradeOcultas(S("Template")));

    const QString dia = S("02 mar");
    livro.escreveCelula(dia, 30, 1, S("abaixo"));
    // The formula mixes a reference below the insertion with a range that crosses it, to follow
    // both through the row changes that come next.
    livro.escreveFormula(dia, 9, 1, S("=A30+Sum(B8:B14)"));
    livro.insereLinhas(dia, 9);
    // The formula itself moved from row 9 to row 10. A30 followed its cell to A31 and the range
    // grew by the new row.
    EXPECT_EQ(livro.leFormula(dia, 10, 1), S("=A31+Sum(B8:B15)"));
    EXPECT_EQ(livro.leCelula(dia, 31, 1), S("abaixo"));
    livro.apagaLinhas(dia, 20, 2);
    EXPECT_EQ(livro.leCelula(dia, 29, 1), S("abaixo"));
    // Deleting rows 20 and 21 pulls the marker from 31 to 29 and the reference with it; the
    // formula and its range lie above and do not change.
    EXPECT_EQ(livro.leFormula(dia, 10, 1), S("=A29+Sum(B8:B15)"));

    // The merge is undone first because deleting D5:F5 would cut through B5:F5.
    livro.desfazMesclagem(dia, S("B5:F5"));
    livro.apagaCelulas(dia, S("D5:F5"));
    EXPECT_TRUE(livro.mesclagens(dia).empty());
    livro.escreveCelula(dia, 8, 8, 7.0);
    livro.apagaCelulas(dia, S("C6:E16"));
    EXPECT_EQ(livro.leCelula(dia, 8, 5), S("7")) << "H8 moved three columns left";
    livro.mesclaCelulas(dia, S("B5:C5"));
    EXPECT_EQ(livro.mesclagens(dia), (std::vector<QString>{S("B5:C5")}));
    livro.alturaLinha(dia, 5, 30);
    // From row 16, column 2, the relative rows -12 and -2 are rows 4 and 14.
    livro.escreveFormulaR1C1(dia, 16, 2, S("=SUM(R[-12]C:R[-2]C)"));
    EXPECT_EQ(livro.leFormula(dia, 16, 2), S("=SUM(B4:B14)"));
    livro.formataNumero(dia, 8, 10, S("00.00%"));
    // The format of this second cell is checked after the file has been written and read again,
    // that of the first one in memory.
    livro.formataNumero(dia, 9, 10, S("00.00%"));
    EXPECT_EQ(livro.formatoNumero(dia, 8, 10), S("00.00%"));
    livro.renomeiaAba(S("Template"), S("Período"));
    const QString saida = pasta.filePath(S("saida.xlsx"));
    livro.grava(saida);

    // The saved file is opened anew, so the checks below see what was really written and not the
    // state kept in memory.
    korv::office::ModeloXlsx relido(saida);
    EXPECT_EQ(relido.abas(), (std::vector<QString>{S("01 mar"), S("02 mar"), S("Período")}));
    EXPECT_EQ(relido.leFormula(dia, 16, 2), S("=SUM(B4:B14)"));
    EXPECT_EQ(relido.formatoNumero(dia, 9, 10), S("00.00%"));
    EXPECT_EQ(relido.mesclagens(dia), (std::vector<QString>{S("B5:C5")}));
    EXPECT_TRUE(relido.linhasGradeOcultas(dia));
}

// Dates are written as dates: the day serial in a date format (the cell's own kept), not ISO
// text; a date with a time keeps the fraction.
TEST(EstruturaModelo, DatasGravadasComoDatas)
{
    const QString modelo = qEnvironmentVariable("KORVELTA_SOURCE_DIR") +
                           S("/webapp/modelos/relatorios/ProdutividadeVeiculo/TemplateCabecalho1.xlsx");
    korv::office::ModeloXlsx livro(modelo);
    const QString aba = S("Template");
    livro.escreveCelula(aba, 40, 1, QDate(2027, 1, 10));
    livro.escreveCelula(aba, 41, 1, QDateTime(QDate(2027, 1, 10), QTime(18, 0)));
    // The 1900 date system of spreadsheets counts a 29 February 1900 that did not exist, so 1
    // March 1900 is day 61 and not 60. A conversion that ignores this is one day off here.
    livro.escreveCelula(aba, 42, 1, QDateTime(QDate(1900, 3, 1), QTime(0, 0)));
    // The format is set before the date is written, so that the write finds a date format already
    // there and has to leave it alone.
    livro.formataNumero(aba, 43, 1, S("yyyy-mm"));
    livro.escreveCelula(aba, 43, 1, QDate(2027, 1, 10));
    EXPECT_EQ(livro.leCelula(aba, 40, 1), S("46397"));
    EXPECT_EQ(livro.formatoNumero(aba, 40, 1), S("dd/mm/yyyy"));
    // 18:00 is three quarters of a day, hence .75 after the day number 46397.
    EXPECT_EQ(livro.leCelula(aba, 41, 1), S("46397.75"));
    EXPECT_EQ(livro.formatoNumero(aba, 41, 1), S("dd/mm/yyyy hh:mm"));
    EXPECT_EQ(livro.leCelula(aba, 42, 1), S("61"));
    EXPECT_EQ(livro.formatoNumero(aba, 42, 1), S("dd/mm/yyyy")) << "midnight is a date alone";
    EXPECT_EQ(livro.formatoNumero(aba, 43, 1), S("yyyy-mm")) << "the cell's own date format kept";
}

}  // namespace
