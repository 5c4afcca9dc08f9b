// Workbooks read into cells: each format keeps numbers as numbers and texts as typed; pt-BR
// number texts; a written workbook read back.
#include <gtest/gtest.h>

#include <zip.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/resource.h>

#include "platform/office/ModeloXlsx.h"
#include "platform/office/Planilha.h"
#include "tests/planilhas/PacoteXlsxTeste.h"

using namespace korv::office;
using planilhateste::pacoteXlsx;
using planilhateste::xlsxComFolha;

namespace {

// The directory comes from the environment, so the tests do not depend on the working directory;
// with the variable unset the path starts at /tests and the file is not found.
QString fixture(const char* nome)
{
    return qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/tests/planilhas/fixtures/") + QLatin1String(nome);
}

TEST(PlanilhaLeitura, PtBrNumberTexts)
{
    // The result is a text with a decimal point and no thousands separators, so "1.234,56" becomes
    // "1234.56". A lone point is ambiguous: three digits after it make it a separator (1234),
    // another count a decimal point (12.5). Groups of the wrong length, a second comma, a unit and
    // an empty text give nullopt, not zero.
    const struct {
        const char* texto;
        std::optional<QString> esperado;
    } casos[] = {
        {"1.234,56", QStringLiteral("1234.56")},
        {"12,5", QStringLiteral("12.5")},
        {"-3", QStringLiteral("-3")},
        {"1.234", QStringLiteral("1234")},   // thousands separator
        {"12.5", QStringLiteral("12.5")},    // a decimal point without thousands
        {" 7 ", QStringLiteral("7")},
        {"1,2,3", std::nullopt},
        {"12,5 kg", std::nullopt},
        {"", std::nullopt},
        {"1.23,4", std::nullopt},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(NumeroPtBrTexto(QString::fromUtf8(caso.texto)), caso.esperado) << caso.texto;
}

TEST(PlanilhaLeitura, CsvSeparatorsQuotesAndEncodings)
{
    // The semicolon separates here although the amount 1.234,56 holds a comma: splitting at commas
    // would break that cell in two. A separator inside quotes belongs to the text, and a doubled
    // quote inside quotes stands for one. The lines end in CRLF and in LF within the same input.
    const Planilha ponto = LeCsv("CODIGO;DESCRICAO;VALOR\r\n1;\"Caixa; grande\";1.234,56\r\n2;\"Diz \"\"oi\"\"\";\n");
    EXPECT_EQ(ponto.celula(1, 1).texto, QStringLiteral("Caixa; grande"));
    EXPECT_EQ(ponto.celula(1, 2).texto, QStringLiteral("1.234,56")) << "texts are kept as typed";
    EXPECT_EQ(ponto.celula(2, 1).texto, QStringLiteral("Diz \"oi\""));
    EXPECT_TRUE(ponto.celula(2, 2).vazia());

    // With no semicolon in the file the comma separates, and the quoted "x, y" still stays one
    // cell.
    const Planilha virgula = LeCsv("A,B\n\"x, y\",2\n");
    EXPECT_EQ(virgula.celula(1, 0).texto, QStringLiteral("x, y"));
    EXPECT_EQ(virgula.celula(1, 1).texto, QStringLiteral("2"));

    // These bytes are not valid UTF-8: 0xC7 opens a two-byte sequence, but 0xC3 cannot continue
    // it. The reader has to fall back to a Latin encoding, where C7 C3 are Ç and Ã.
    const Planilha latin = LeCsv(QByteArray("DESCRI\xC7\xC3O;S\xC3O PAULO\n"));
    EXPECT_EQ(latin.celula(0, 0).texto, QStringLiteral("DESCRIÇÃO"));
    EXPECT_EQ(latin.celula(0, 1).texto, QStringLiteral("SÃO PAULO"));
}

bool liborcusCarregada()
{
    // Linux lists here the files mapped into the process, shared libraries among them. A failed
    // open also returns false, so the check after the read is the one that shows the list can be
    // read.
    QFile mapas(QStringLiteral("/proc/self/maps"));
    return mapas.open(QIODevice::ReadOnly) && mapas.readAll().contains("liborcus-0");
}

// liborcus stays out of a program until its first .ods read (the module korvelta-ods.so), so the
// program starts without loading it; no case before this one reads an .ods.
TEST(PlanilhaLeitura, OdsKeepsNumberCellsAndTexts)
{
    EXPECT_FALSE(liborcusCarregada()) << "linked into the program instead of loaded by the first .ods read";
    const Planilha p = LePlanilha(fixture("produtos.ods"));
    // Still mapped after the read has returned: the module is not unloaded between reads.
    EXPECT_TRUE(liborcusCarregada());
    EXPECT_EQ(p.celula(0, 2).texto, QStringLiteral("VALOR"));
    EXPECT_EQ(p.celula(1, 1).texto, QStringLiteral("Caixa, grande"));
    // The amount was stored as a text in the sheet, so it keeps its pt-BR form, while the cell
    // below it was stored as a number and arrives as one.
    EXPECT_EQ(p.celula(1, 2).texto, QStringLiteral("1.234,56"));
    EXPECT_EQ(p.celula(2, 2).tipo, Celula::Tipo::Numero);
    EXPECT_DOUBLE_EQ(p.celula(2, 2).numero, 12.5);
    EXPECT_TRUE(p.celula(3, 1).vazia());
}

TEST(PlanilhaLeitura, WrittenWorkbookReadsBack)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("grade.xlsx"));
    // The type of each value decides the cell: a QString becomes a text cell, a double or an int a
    // number cell. That is why "001" keeps its zeros and 7 does not come back as a text.
    GravaPlanilhaXlsx(caminho, QStringLiteral("Grid Data"),
                      {{QStringLiteral("Código"), QStringLiteral("Valor")},
                       {QStringLiteral("001"), 1234.56},
                       {QStringLiteral("a, b"), 7}});
    const Planilha p = LePlanilha(caminho);
    EXPECT_EQ(p.celula(0, 0).texto, QStringLiteral("Código"));
    EXPECT_EQ(p.celula(1, 0).texto, QStringLiteral("001")) << "a text of digits stays text";
    EXPECT_EQ(p.celula(1, 1).tipo, Celula::Tipo::Numero);
    EXPECT_DOUBLE_EQ(p.celula(1, 1).numero, 1234.56);
    EXPECT_EQ(p.celula(2, 0).texto, QStringLiteral("a, b"));
    // A whole number is shown without decimals, so this is "7" and not "7.0" or "7,00".
    EXPECT_EQ(p.celula(2, 1).comoTexto(), QStringLiteral("7"));
}

TEST(PlanilhaLeitura, DamagedFilesAreRefusedWithAMessage)
{
    // Only the opening bytes are right: the zip signature and the compound-file signature, each
    // followed by garbage. Detection goes by those bytes and accepts both, so the refusal has to
    // come from the reader of the detected format.
    const QByteArray casos[] = {
        QByteArray("PK\x03\x04garbage", 11),
        QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" "garbage", 15),
    };
    for (const QByteArray& bytes : casos) {
        const auto formato = DetectaFormato(bytes);
        ASSERT_TRUE(formato.has_value());
        EXPECT_THROW(LePlanilhaDeBytes(bytes, *formato), ErroPlanilha);
    }
    // CSV has no signature of its own, so bytes without one could pass for it; the zero byte rules
    // that out.
    EXPECT_FALSE(DetectaFormato(QByteArray("a\0b", 3)).has_value());
}

}  // namespace

namespace {

TEST(PlanilhaLeitura, XlsxCellKindsOfOtherWriters)
{
    // The target starts with a slash, so it is a path from the root of the package, unlike the
    // relative targets of the workbook's own relationships below.
    const QByteArray rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/workbook.xml"/></Relationships>)";
    // The elements carry the prefix x:, so they must be matched by namespace or local name, not by
    // the literal tag. Dados comes first in the list but has sheetId 2 and rId7: the order of the
    // list decides which sheet is read, not the ids.
    const QByteArray livro =
        R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="Dados" sheetId="2" r:id="rId7"/><x:sheet name="Outra" sheetId="1" r:id="rId1"/></x:sheets></x:workbook>)";
    // The path of Dados has to be normalized: worksheets/../worksheets/dados.xml, relative to xl/,
    // is xl/worksheets/dados.xml. The shared texts sit in textos.xml, not under the usual name, so
    // they can be found only through the relationship's type.
    const QByteArray relsLivro =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/outra.xml"/>
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/../worksheets/dados.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="textos.xml"/></Relationships>)";
    // Cells refer to these entries by position from 0. Entry 1 is made of two runs that must be
    // joined, with the space at the end of the first one kept; its rPh element is a pronunciation
    // aid whose X must not enter the text.
    const QByteArray textos =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><t>CODIGO</t></si><si><r><t>Caixa, </t></r><r><rPr><b/></rPr><t xml:space="preserve">grande &amp; boa</t></r><rPh><t>X</t></rPh></si></sst>)";
    // The third row and its cells have no reference, so they take the next positions: row 3, then
    // A3 to D3. Row 5 then skips row 4. C5 asks for shared text 99 of a table with two entries,
    // and D5 has no value at all; both must read as empty instead of failing. The cells of row 3
    // cover formula results, a boolean and an error value.
    const QByteArray dados =
        R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:cols><x:col min="1" max="1"/></x:cols>
<x:sheetData>
<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1" t="inlineStr"><x:is><x:t>DESCRIÇÃO</x:t></x:is></x:c></x:row>
<x:row r="2"><x:c r="A2"><x:v>1234.5</x:v></x:c><x:c r="B2" t="s"><x:v>1</x:v></x:c><x:c r="C2" t="inlineStr"><x:is><x:r><x:t>1.234</x:t></x:r><x:r><x:t>,56</x:t></x:r></x:is></x:c></x:row>
<x:row><x:c><x:f>A2*2</x:f><x:v>2469</x:v></x:c><x:c t="str"><x:f>B2</x:f><x:v>texto da fórmula</x:v></x:c><x:c t="b"><x:v>1</x:v></x:c><x:c t="e"><x:v>#N/A</x:v></x:c></x:row>
<x:row r="5"><x:c r="B5" t="d"><x:v>2026-12-17T00:00:00</x:v></x:c><x:c r="C5" t="s"><x:v>99</x:v></x:c><x:c r="D5"/></x:row>
</x:sheetData><x:mergeCells count="1"><x:mergeCell ref="A9:B9"/></x:mergeCells></x:worksheet>)";
    // A sheet without a namespace whose A1 is 7: if the wrong sheet were chosen, the first check
    // below would see 7 instead of CODIGO.
    const QByteArray outra =
        R"(<worksheet><sheetData><row r="1"><c r="A1"><v>7</v></c></row></sheetData></worksheet>)";
    const Planilha p = LePlanilhaDeBytes(pacoteXlsx({{"_rels/.rels", rels},
                                                     {"xl/workbook.xml", livro},
                                                     {"xl/_rels/workbook.xml.rels", relsLivro},
                                                     {"xl/textos.xml", textos},
                                                     {"xl/worksheets/dados.xml", dados},
                                                     {"xl/worksheets/outra.xml", outra}}),
                                         FormatoPlanilha::Xlsx);
    EXPECT_EQ(p.celula(0, 0).texto, QStringLiteral("CODIGO"))
        << "the first sheet of the workbook, not of the package";
    EXPECT_EQ(p.celula(0, 1).texto, QStringLiteral("DESCRIÇÃO")) << "inline string";
    EXPECT_EQ(p.celula(1, 0).tipo, Celula::Tipo::Numero);
    EXPECT_DOUBLE_EQ(p.celula(1, 0).numero, 1234.5);
    EXPECT_EQ(p.celula(1, 1).texto, QStringLiteral("Caixa, grande & boa"))
        << "rich-text runs without the phonetic guide";
    EXPECT_EQ(p.celula(1, 2).texto, QStringLiteral("1.234,56")) << "inline rich text";
    EXPECT_EQ(p.celula(2, 0).comoTexto(), QStringLiteral("2469"))
        << "a cell without reference follows the one before";
    EXPECT_EQ(p.celula(2, 1).texto, QStringLiteral("texto da fórmula"));
    EXPECT_EQ(p.celula(2, 2).comoTexto(), QStringLiteral("1"));
    EXPECT_EQ(p.celula(2, 3).texto, QStringLiteral("#N/A"));
    // An ISO date cell (t="d") arrives as a text in day/month/year form, without the midnight
    // time.
    EXPECT_EQ(p.celula(4, 1).texto, QStringLiteral("17/12/2026"));
    EXPECT_TRUE(p.celula(4, 2).vazia()) << "a shared string index past the table";
    EXPECT_TRUE(p.celula(4, 3).vazia());
    // The count runs to the last row that was written, so the absent row 4 is included.
    EXPECT_EQ(p.linhas(), 5);
}

TEST(PlanilhaLeitura, XlsxReaderReportsProgressAndStops)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("longa.xlsx"));
    std::vector<std::vector<QVariant>> linhas;
    for (int i = 0; i < 2500; ++i)
        linhas.push_back({i});
    GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), linhas);
    std::vector<int> avisos;
    EXPECT_EQ(LePlanilha(caminho, [&](int lidas) { avisos.push_back(lidas); }).linhas(), 2500);
    // A notice comes at each full thousand of rows, and none for the last 500, so a caller cannot
    // take the final notice as the total.
    EXPECT_EQ(avisos, (std::vector<int>{1000, 2000}));
    // A type known only to this test: catching it shows that an exception from the callback stops
    // the read and reaches the caller unchanged, not turned into an ErroPlanilha.
    struct Parada {};
    EXPECT_THROW(LePlanilha(caminho, [](int) { throw Parada{}; }), Parada);
}

// Gives the inflated bytes of one entry of the package. An archive that does not open and an entry
// that is not there both give "<ausente>", so a test can compare for absence without a separate
// result. The archive is only read, so it is discarded rather than closed with changes.
QByteArray parteDoPacote(const QString& caminho, const char* nome)
{
    int erro = 0;
    zip_t* zip = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    zip_stat_t info;
    QByteArray conteudo;
    if (zip && zip_stat(zip, nome, 0, &info) == 0) {
        zip_file_t* f = zip_fopen(zip, nome, 0);
        conteudo.resize(qsizetype(info.size));
        zip_fread(f, conteudo.data(), info.size);
        zip_fclose(f);
    } else {
        conteudo = "<ausente>";
    }
    zip_discard(zip);
    return conteudo;
}

TEST(PlanilhaLeitura, FilledTemplateRecalculatesAndItsInlineTextsReadBack)
{
    // The calculation chain is mentioned in three places of this package: its part, its override
    // in this list and a relationship of the workbook. All three must go together, since a
    // relationship or an override to a part that is gone leaves the package inconsistent.
    const QByteArray tipos = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>)";
    const QByteArray rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
    // The format fixes the order of the workbook's children: definedNames, calcPr, oleSize. With a
    // neighbour on each side, the place where calcPr is inserted can be checked exactly.
    const QByteArray livro =
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Plan1" sheetId="1" r:id="rId1"/></sheets><definedNames><definedName name="Dados">Plan1!$A$1:$B$3</definedName></definedNames><oleSize ref="A1"/></workbook>)";
    const QByteArray relsLivro =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>)";
    // B1 holds a formula and its stored result 2, computed from A1 = 1. The test changes A1 to 5
    // and leaves that result out of date.
    const QByteArray folha =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f>A1*2</f><v>2</v></c></row></sheetData></worksheet>)";
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("modelo.xlsx"));
    {
        // The inner block closes the file, and so writes it out, before ModeloXlsx opens it by
        // name.
        QFile f(modelo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pacoteXlsx(
            {{"[Content_Types].xml", tipos},
             {"_rels/.rels", rels},
             {"xl/workbook.xml", livro},
             {"xl/_rels/workbook.xml.rels", relsLivro},
             {"xl/worksheets/sheet1.xml", folha},
             {"xl/calcChain.xml",
              R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B1" i="1"/></calcChain>)"}}));
    }
    ModeloXlsx pastaTrabalho(modelo);
    // Rows and columns count from 1 here, but from 0 in Planilha::celula: this is A1, read back
    // below as celula(0, 0).
    pastaTrabalho.escreveCelula(QStringLiteral("Plan1"), 1, 1, 5);
    // Spaces at the end, and a text that is only a space, get lost when the XML does not mark them
    // as preserved, so both are written and read back.
    pastaTrabalho.escreveCelula(QStringLiteral("Plan1"), 2, 1, QStringLiteral("texto inline  "));
    pastaTrabalho.escreveCelula(QStringLiteral("Plan1"), 3, 1, QStringLiteral(" "));
    const QString destino = pasta.filePath(QStringLiteral("cheio.xlsx"));
    pastaTrabalho.grava(destino);

    EXPECT_EQ(parteDoPacote(destino, "xl/calcChain.xml"), QByteArray("<ausente>"));
    EXPECT_FALSE(parteDoPacote(destino, "[Content_Types].xml").contains("calcChain"));
    EXPECT_TRUE(parteDoPacote(destino, "[Content_Types].xml").contains("/xl/workbook.xml"));
    EXPECT_FALSE(parteDoPacote(destino, "xl/_rels/workbook.xml.rels").contains("calcChain"));
    const QByteArray livroGravado = parteDoPacote(destino, "xl/workbook.xml");
    // fullCalcOnLoad makes the spreadsheet program recompute the formulas on opening. Without it
    // the old result of B1 would stay beside the new A1. The match includes the start of oleSize
    // to fix the position as well.
    EXPECT_TRUE(livroGravado.contains(R"(<calcPr fullCalcOnLoad="1"/><oleSize)"))
        << livroGravado.toStdString();
    EXPECT_TRUE(parteDoPacote(modelo, "xl/calcChain.xml").startsWith("<calcChain"))
        << "the template keeps its own";

    const Planilha p = LePlanilha(destino);
    EXPECT_DOUBLE_EQ(p.celula(0, 0).numero, 5);
    EXPECT_DOUBLE_EQ(p.celula(0, 1).numero, 2) << "the formula's last result until the program recalculates";
    EXPECT_EQ(p.celula(1, 0).texto, QStringLiteral("texto inline  "));
    EXPECT_EQ(p.celula(2, 0).texto, QStringLiteral(" "));
}

// The minute's grid: rows copied with their styles, heights and merges (a formula keeps its
// value only), cells read back as they are stored, print titles of the sheet.
TEST(PlanilhaLeitura, TemplateRowsCopiedWithStylesAndMergesAndCellsReadBack)
{
    const QByteArray livro =
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Plan1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray relsLivro =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
    const QByteArray textos =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2"><si><t>NF</t></si><si><r><t>VA</t></r><r><t>LOR</t></r></si></sst>)";
    // Row 37 brings a height, styles and a merge, row 38 a formula, and row 39 has a cell that the
    // paste must remove. The merge A1:C1 lies outside the copied rows, and A2 is an inline text
    // beside the shared ones of row 37.
    const QByteArray folha =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="2"><c r="A2" t="inlineStr"><is><t>solto</t></is></c><c r="B2"><v>7.5</v></c></row>
<row r="37" ht="14" customHeight="1"><c r="A37" s="1" t="s"><v>0</v></c><c r="B37" s="2" t="s"><v>1</v></c></row>
<row r="38"><c r="A38" s="3"/><c r="C38" s="3"><f>A38*2</f><v>0</v></c></row>
<row r="39"><c r="D39"><v>9</v></c></row></sheetData>
<mergeCells count="2"><mergeCell ref="A37:B37"/><mergeCell ref="A1:C1"/></mergeCells></worksheet>)";
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("grade.xlsx"));
    {
        QFile f(modelo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The package has neither _rels/.rels nor [Content_Types].xml: ModeloXlsx has to reach the
        // sheet from xl/workbook.xml and its relationships alone.
        f.write(pacoteXlsx({{"xl/workbook.xml", livro},
                            {"xl/_rels/workbook.xml.rels", relsLivro},
                            {"xl/sharedStrings.xml", textos},
                            {"xl/worksheets/sheet1.xml", folha}}));
    }
    ModeloXlsx grade(modelo);
    const QString aba = QStringLiteral("Plan1");
    EXPECT_EQ(grade.leCelula(aba, 37, 1), QStringLiteral("NF"));
    EXPECT_EQ(grade.leCelula(aba, 37, 2), QStringLiteral("VALOR")) << "a text of several runs";
    EXPECT_EQ(grade.leCelula(aba, 2, 1), QStringLiteral("solto"));
    // A number is given as the text stored in the file, with a decimal point and not a pt-BR
    // comma.
    EXPECT_EQ(grade.leCelula(aba, 2, 2), QStringLiteral("7.5"));
    // Row 50 does not exist in the sheet; reading it gives an empty text, not an error.
    EXPECT_EQ(grade.leCelula(aba, 50, 1), QString());
    // The arguments are the first and last row to copy and the first row of the destination: 37
    // and 38 go to 39 and 40, then in the next call to 41 and 42. The source stays in place, so it
    // can be pasted again.
    grade.copiaLinhas(aba, 37, 38, 39);
    grade.copiaLinhas(aba, 37, 38, 41);
    // Written after the copies, since a paste replaces the cells of its rows and would discard the
    // value.
    grade.escreveCelula(aba, 40, 1, QStringLiteral("123"));
    grade.defineTitulosImpressao(aba, QStringLiteral("$1:$4"));
    const QString destino = pasta.filePath(QStringLiteral("cheia.xlsx"));
    grade.grava(destino);

    const QByteArray gravada = parteDoPacote(destino, "xl/worksheets/sheet1.xml");
    // The copies keep the shared text indexes 0 and 1 and change only the references. C40 comes
    // from C38 with the result 0 and without A38*2. Each paste adds one merge, so the two of the
    // template become four.
    for (const char* esperado : {R"(<row r="39" ht="14" customHeight="1"><c r="A39" s="1" t="s"><v>0</v></c><c r="B39" s="2" t="s"><v>1</v></c></row>)",
                                 R"(<row r="41" ht="14" customHeight="1"><c r="A41" s="1")", R"(<c r="C40" s="3"><v>0</v></c>)",
                                 R"(<mergeCell ref="A39:B39"/>)", R"(<mergeCell ref="A41:B41"/>)", R"(<mergeCells count="4">)"})
        EXPECT_TRUE(gravada.contains(esperado)) << esperado << "\n" << gravada.toStdString();
    EXPECT_FALSE(gravada.contains(R"(r="D39")")) << "the paste replaces the row's cells";
    EXPECT_FALSE(gravada.contains("A3:C3")) << "merges outside the copied rows stay where they are";
    // The workbook had no definedNames, so the element is created. localSheetId is the position of
    // the sheet from 0, not its sheetId of 1, and the sheet name is put in quotes before the
    // range.
    EXPECT_TRUE(parteDoPacote(destino, "xl/workbook.xml")
                    .contains(R"(<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="0">'Plan1'!$1:$4</definedName></definedNames>)"));
    // Reading the saved file again shows that the shared index in the copied B41 still finds its
    // text, so the table of shared texts was kept in the new package.
    ModeloXlsx relida(destino);
    EXPECT_EQ(relida.leCelula(aba, 41, 2), QStringLiteral("VALOR"));
    EXPECT_EQ(relida.leCelula(aba, 40, 1), QStringLiteral("123"));
}

}  // namespace

namespace {

// Makes the first entry named `nome` of a zip claim `tamanho` bytes inflated, in its local header
// and in the central directory, as a hostile file does.
void declaraTamanho(QByteArray& zip, const QByteArray& nome, quint32 tamanho)
{
    // Zip numbers are little-endian, so the low byte goes first: 0xFFFFFFF0 is written as F0 FF FF
    // FF.
    const auto escreve = [&](qsizetype pos) {
        for (int i = 0; i < 4; ++i)
            zip[pos + i] = char((tamanho >> (8 * i)) & 0xFF);
    };
    // In a local header the inflated size is at offset 22 and the name at 30. The name is compared
    // over the length of nome only, so an entry whose name merely begins with it is changed too;
    // the comparison also skips a signature that turns up by chance in compressed data.
    for (qsizetype pos = zip.indexOf(QByteArray("PK\x03\x04", 4)); pos >= 0;
         pos = zip.indexOf(QByteArray("PK\x03\x04", 4), pos + 4))
        if (zip.mid(pos + 30, nome.size()) == nome)
            escreve(pos + 22);
    // The central directory repeats the size in another layout: inflated size at 24, name at 46.
    // Both copies must agree here, or the reader could refuse the file for the mismatch instead of
    // for the size.
    for (qsizetype pos = zip.indexOf(QByteArray("PK\x01\x02", 4)); pos >= 0;
         pos = zip.indexOf(QByteArray("PK\x01\x02", 4), pos + 4))
        if (zip.mid(pos + 46, nome.size()) == nome)
            escreve(pos + 24);
}

// Writes a 32-bit field (offset from the signature) of the entry `nome` in its local header or in
// the central directory only, as a hostile file does.
void escreveCampoZip(QByteArray& zip, bool diretorio, const QByteArray& nome, int campo, quint32 valor)
{
    const QByteArray assinatura = diretorio ? QByteArray("PK\x01\x02", 4) : QByteArray("PK\x03\x04", 4);
    const int inicioNome = diretorio ? 46 : 30;
    for (qsizetype pos = zip.indexOf(assinatura); pos >= 0; pos = zip.indexOf(assinatura, pos + 4))
        if (zip.mid(pos + inicioNome, nome.size()) == nome)
            for (int i = 0; i < 4; ++i)
                zip[pos + campo + i] = char((valor >> (8 * i)) & 0xFF);
}

}  // namespace

// Hostile or damaged workbooks end in a Portuguese refusal, without exhausting memory.
TEST(PlanilhaLeitura, WorkbooksPastTheLimitsAreRefusedInPortuguese)
{
    QFile ods(fixture("produtos.ods"));
    ASSERT_TRUE(ods.open(QIODevice::ReadOnly));
    const QByteArray odsOriginal = ods.readAll();
    QByteArray odsGrande = odsOriginal;
    // Just below 0xFFFFFFFF, which zip reserves to say that the real size is in a ZIP64 field.
    declaraTamanho(odsGrande, "content.xml", 0xFFFFFFF0u);
    // A directory that claims 1 MB of compressed data for 400 MB, in a file of a few hundred
    // bytes; and a local header that claims 256 MB where the directory is honest.
    QByteArray odsCompactadoFalso = odsOriginal;
    escreveCampoZip(odsCompactadoFalso, true, "content.xml", 20, 0x00100000u);
    // 400 MB from 1 MB is a ratio that deflate can reach, so the ratio alone does not give the
    // file away. The expected message shows that the claim is compared with the size of the file
    // itself.
    escreveCampoZip(odsCompactadoFalso, true, "content.xml", 24, 400u << 20);
    QByteArray odsLocalFalso = odsOriginal;
    escreveCampoZip(odsLocalFalso, false, "content.xml", 22, 256u << 20);
    // pacoteXlsx serves here as a plain zip writer. The entries are well formed as a zip, and only
    // the XML inside breaks off, so the refusal has to come from the parser.
    QByteArray odsMalFormado = pacoteXlsx({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                           {"content.xml", "<office:document-content><x"}});
    // The limit is 1,024 columns, and AMK is 1 × 676 + 13 × 26 + 11 = 1,025, the first one past
    // it. Twelve letters Z exceed a 32-bit number, so the limit must be applied while the letters
    // are added up. Row 2147483647 is the largest 32-bit int: the row after it has no number, and
    // counting on would overflow.
    const struct {
        const char* caso;
        QByteArray bytes;
        // Given by each case, so DetectaFormato plays no part and the named reader gets the bytes
        // directly.
        FormatoPlanilha formato;
        // The whole text is compared, which also tells which check came first: for the sheet with
        // both a column too far and broken XML, the column limit met first is reported, not the
        // malformed end. The CSV line has 2,049 semicolons, so 2,050 fields.
        const char* mensagem;
    } casos[] = {
        {"the last row number there is",
         xlsxComFolha(R"(<worksheet><sheetData><row r="2147483647"><c><v>1</v></c></row><row><c><v>2</v></c></row></sheetData></worksheet>)"),
         FormatoPlanilha::Xlsx, "A planilha passa do limite de 1.048.576 linhas."},
        {"a column past the limit",
         xlsxComFolha(R"(<worksheet><sheetData><row r="1"><c r="AMK1"><v>1</v></c></row></sheetData></worksheet>)"),
         FormatoPlanilha::Xlsx, "A planilha passa do limite de 1.024 colunas."},
        {"a column reference of many letters",
         xlsxComFolha(R"(<worksheet><sheetData><row r="1"><c r="ZZZZZZZZZZZZ1"><v>1</v></c></row></sheetData></worksheet>)"),
         FormatoPlanilha::Xlsx, "A planilha passa do limite de 1.024 colunas."},
        {"too many entries", xlsxComFolha("<worksheet/>", 10'000), FormatoPlanilha::Xlsx,
         "Arquivo de planilha inválido ou danificado (mais de 10.000 entradas no arquivo compactado)."},
        {"an .ods entry claiming 4 GB", odsGrande, FormatoPlanilha::Ods,
         "Arquivo de planilha inválido ou danificado (content.xml grande demais)."},
        {"an .ods directory with a false compressed size", odsCompactadoFalso, FormatoPlanilha::Ods,
         "Arquivo de planilha inválido ou danificado (content.xml declara mais dados compactados do que o arquivo tem)."},
        {"an .ods local header with another size", odsLocalFalso, FormatoPlanilha::Ods,
         "Arquivo de planilha inválido ou danificado (cabeçalho local de content.xml não confere com o diretório)."},
        {"malformed XML in an .ods", odsMalFormado, FormatoPlanilha::Ods,
         "Arquivo de planilha inválido ou danificado (conteúdo mal formado)."},
        {"malformed XML in an .xlsx", xlsxComFolha("<worksheet><sheetData><row"), FormatoPlanilha::Xlsx,
         "Arquivo de planilha inválido ou danificado (folha de dados: conteúdo mal formado)."},
        {"a cell past the limit before malformed XML",
         xlsxComFolha(R"(<worksheet><sheetData><row r="1"><c r="AMK1"><v>1</v></c></row><row)"),
         FormatoPlanilha::Xlsx, "A planilha passa do limite de 1.024 colunas."},
        {"a CSV line past the column limit", QByteArray(1025 * 2, ';').replace(0, 1, "x") + "y\n",
         FormatoPlanilha::Csv, "A planilha passa do limite de 1.024 colunas."},
    };
    for (const auto& caso : casos) {
        try {
            LePlanilhaDeBytes(caso.bytes, caso.formato);
            ADD_FAILURE() << caso.caso << ": read";
        } catch (const ErroPlanilha& erro) {
            // Compared as UTF-8 bytes, so the accents in the expected messages depend on this
            // source being read as UTF-8.
            EXPECT_EQ(erro.texto().toStdString(), caso.mensagem) << caso.caso;
        }
    }
}

// One cell far to the right on many rows costs what its cells cost: the rows are not widened to
// the last column.
TEST(PlanilhaLeitura, AFarColumnOnManyRowsIsReadWithoutWideningTheRows)
{
    QByteArray dados = "<worksheet><sheetData>";
    constexpr int kLinhas = 50'000;
    // AMJ is column 1,024, the last one allowed, with index 1023. Each row holds that single cell,
    // so 50,000 cells stand where full rows would need 51.2 million.
    for (int i = 1; i <= kLinhas; ++i)
        dados += "<row r=\"" + QByteArray::number(i) + "\"><c r=\"AMJ" + QByteArray::number(i) +
                 "\"><v>" + QByteArray::number(i) + "</v></c></row>";
    dados += "</sheetData></worksheet>";
    rusage antes{};
    // ru_maxrss is the highest memory use so far, in KiB on Linux, and it does not fall when
    // memory is released. The difference therefore counts only what goes above the earlier peak;
    // the XML text is built before the first reading, the package after it.
    getrusage(RUSAGE_SELF, &antes);
    const Planilha p = LePlanilhaDeBytes(xlsxComFolha(dados), FormatoPlanilha::Xlsx);
    rusage depois{};
    getrusage(RUSAGE_SELF, &depois);
    EXPECT_EQ(p.linhas(), kLinhas);
    EXPECT_EQ(p.celula(kLinhas - 1, 1023).comoTexto(), QString::number(kLinhas));
    EXPECT_TRUE(p.celula(kLinhas - 1, 1022).vazia());
    // Widened rows would take about 1.6 GB here; the cells themselves a few MB.
    EXPECT_LT(depois.ru_maxrss - antes.ru_maxrss, 400L * 1024) << "peak grew by KiB";
}

// Cells written in any order keep the sheet's order of rows and of cells in a row (the readers
// of the format require it): after the last one, between two, before the first.
TEST(PlanilhaLeitura, CellsWrittenOutOfOrderKeepTheSheetsOrder)
{
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("ordem.xlsx"));
    {
        QFile f(modelo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // C5 is the only cell at the start, so that each write below has a known neighbour to go
        // before or after.
        f.write(xlsxComFolha(R"(<worksheet><sheetData><row r="5"><c r="C5"><v>3</v></c></row></sheetData></worksheet>)"));
    }
    ModeloXlsx grade(modelo);
    const QString aba = QStringLiteral("A");
    // The pairs are row and column. Row 7 goes after the last row, 3 before the first, and 6
    // between 5 and 7; A5 and D5 go on either side of C5, and A7 before the B7 already written.
    // Each value is row × 10 + column, so B7 holds 72 and a misplaced value would show.
    for (const auto& [linha, coluna] : std::vector<std::pair<int, int>>{{7, 2}, {3, 1}, {5, 1}, {5, 4}, {7, 1}, {6, 2}})
        grade.escreveCelula(aba, linha, coluna, linha * 10 + coluna);
    const QString destino = pasta.filePath(QStringLiteral("ordenada.xlsx"));
    grade.grava(destino);
    QStringList referencias;
    // The references are collected in the order of the XML text, which is the order under test;
    // reading the cells by position would not reveal a wrong one. The pattern expects r to be the
    // first attribute of the cell.
    static const QRegularExpression celula(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\""));
    for (auto m = celula.globalMatch(QString::fromUtf8(parteDoPacote(destino, "xl/folha.xml"))); m.hasNext();)
        referencias << m.next().captured(1);
    EXPECT_EQ(referencias, (QStringList{QStringLiteral("A3"), QStringLiteral("A5"), QStringLiteral("C5"), QStringLiteral("D5"),
                                        QStringLiteral("B6"), QStringLiteral("A7"), QStringLiteral("B7")}));
    EXPECT_EQ(ModeloXlsx(destino).leCelula(aba, 7, 2), QStringLiteral("72"));
}
