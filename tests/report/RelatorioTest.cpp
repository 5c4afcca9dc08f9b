// A report of ours rendered to PDF and read back with pdftotext: parameters bound into the
// query, record selection, formulas set by the screens (cleaned of quotes and line breaks),
// groups with their totals, a sub-report per row, page header, page breaks and page numbers;
// the preview window and the printer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

#include "FuncaoGlobal/URelatorio.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"
#include "tests/report/PdfTexto.h"

namespace {

using korv::report::Relatorio;

// In the expressions `{X}` is a query column, `{?x}` a parameter, `{@X}` a formula and `{#X}` a
// total. The query's `order by cliente` keeps each client's rows together for the group, and the
// selection then drops rows weighing 1 or less. A total without `grupo` runs over the whole
// report. `Observacao` and the sub-report's `Marca` hold defaults that a test replaces, and
// `vinculos` hands each detail row's ND to the sub-report as its `nd` parameter.
const char* const definicaoEmbarques = R"json({
  "nome": "Embarques",
  "titulo": "Embarques por Cliente",
  "pagina": {"tamanho": "A4", "orientacao": "retrato", "margens": [10, 10, 10, 10]},
  "parametros": [{"nome": "grupo", "tipo": "inteiro"}, {"nome": "titulo", "tipo": "texto"}],
  "consulta": "select cliente, nd, peso from dbo.teste_embarque where grupo = :grupo order by cliente, nd",
  "selecao": "{PESO} > 1",
  "formulas": {"Titulo": "\"EMBARQUES \" & UpperCase({?titulo})", "Observacao": "\"\""},
  "grupos": [{"nome": "Cliente", "chave": "{CLIENTE}"}],
  "totais": [
    {"nome": "PesoCliente", "funcao": "soma", "expressao": "{PESO}", "grupo": "Cliente"},
    {"nome": "NdsCliente", "funcao": "contagem", "expressao": "{ND}", "grupo": "Cliente"},
    {"nome": "PesoGeral", "funcao": "soma", "expressao": "{PESO}"},
    {"nome": "MaiorPeso", "funcao": "maximo", "expressao": "{PESO}"}
  ],
  "bandas": [
    {"tipo": "titulo", "altura": 8, "elementos": [
      {"tipo": "campo", "expressao": "{@Titulo}", "x": 0, "y": 0, "largura": 190, "altura": 7, "negrito": true, "fonte": 12}]},
    {"tipo": "cabecalhopagina", "altura": 6, "elementos": [
      {"tipo": "texto", "texto": "ND", "x": 0, "y": 0, "largura": 30, "altura": 5},
      {"tipo": "texto", "texto": "PESO", "x": 40, "y": 0, "largura": 30, "altura": 5, "alinhamento": "direita"}]},
    {"tipo": "cabecalhogrupo", "grupo": "Cliente", "altura": 6, "elementos": [
      {"tipo": "campo", "expressao": "\"Cliente: \" & {CLIENTE}", "x": 0, "y": 0, "largura": 150, "altura": 5, "negrito": true}]},
    {"tipo": "detalhe", "altura": 5, "elementos": [
      {"tipo": "campo", "expressao": "\"ND \" & {ND}", "x": 0, "y": 0, "largura": 30, "altura": 5},
      {"tipo": "campo", "expressao": "{PESO}", "formato": "#.##0,00", "x": 40, "y": 0, "largura": 30, "altura": 5, "alinhamento": "direita"},
      {"tipo": "subrelatorio", "subrelatorio": "Volumes", "vinculos": {"nd": "{ND}"}}]},
    {"tipo": "rodapegrupo", "grupo": "Cliente", "altura": 6, "elementos": [
      {"tipo": "campo", "expressao": "\"Total \" & {CLIENTE} & \": \" & ToText({#PesoCliente}, \"#.##0,00\") & \" em \" & {#NdsCliente} & \" NDs\"", "x": 0, "y": 0, "largura": 150, "altura": 5}]},
    {"tipo": "sumario", "altura": 12, "elementos": [
      {"tipo": "campo", "expressao": "\"Total geral: \" & ToText({#PesoGeral}, \"#.##0,00\") & \" maior \" & ToText({#MaiorPeso}, \"0,00\")", "x": 0, "y": 0, "largura": 150, "altura": 5},
      {"tipo": "campo", "expressao": "{@Observacao}", "x": 0, "y": 6, "largura": 190, "altura": 5}]},
    {"tipo": "rodapepagina", "altura": 6, "elementos": [
      {"tipo": "campo", "expressao": "\"Página \" & {PageNumber} & \" de \" & {TotalPageCount}", "x": 0, "y": 0, "largura": 190, "altura": 5, "alinhamento": "direita"}]}
  ],
  "subrelatorios": {
    "Volumes": {
      "nome": "Volumes",
      "parametros": [{"nome": "nd", "tipo": "inteiro"}],
      "consulta": "select volume, descricao from dbo.teste_volume where nd = :nd order by volume",
      "formulas": {"Marca": "\"-\""},
      "bandas": [{"tipo": "detalhe", "altura": 5, "elementos": [
        {"tipo": "campo", "expressao": "{@Marca} & \" volume \" & {VOLUME} & \": \" & {DESCRICAO}", "x": 10, "y": 0, "largura": 150, "altura": 5}]}]
    }
  }
})json";

// The two tables are created once and shared by the tests, so a test that needs many rows adds
// them under a `grupo` of its own (3 or 4) and leaves the results of group 1 unchanged.
class RelatorioTest : public frametest::FrameDatabaseTest {
protected:
    // This static method hides the base class's one of the same name, so the base version has to
    // be called explicitly, and before the tables are created. The rows are inserted out of order
    // to exercise the query's sorting; ND 12 falls to the weight selection, GAMA belongs to
    // another group, and ND 11 has no volumes.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        runAsAdmin("create table dbo.teste_embarque (grupo integer, cliente varchar(30), nd integer, peso numeric(19,4));"
                   "insert into dbo.teste_embarque values "
                   "(1, 'BETA', 20, 5.25), (1, 'ALFA', 11, 10.5), (1, 'ALFA', 10, 2), (1, 'ALFA', 12, 0.5), "
                   "(2, 'GAMA', 30, 99);"
                   "create table dbo.teste_volume (nd integer, volume integer, descricao varchar(30));"
                   "insert into dbo.teste_volume values (10, 1, 'CAIXA'), (10, 2, 'PALETE'), (20, 1, 'ENVELOPE');");
    }
    // Returns a report with both parameters set but not yet prepared, so a test can still change
    // formulas before calling `prepara`. `grupo` filters the query, while `titulo` is used by the
    // title formula alone.
    Relatorio embarques(int grupo)
    {
        Relatorio relatorio(korv::report::LeDefinicao(definicaoEmbarques));
        relatorio.defineParametro("grupo", grupo);
        relatorio.defineParametro("titulo", "de teste");
        return relatorio;
    }
    QTemporaryDir m_pasta;
};

TEST_F(RelatorioTest, GroupsTotalsSelectionAndSubReportsInThePdf)
{
    Relatorio relatorio = embarques(1);
    // The text carries quotes, angle brackets, an accent, lower case and a line break on purpose:
    // it must come out as "ENTREGA URGENTE JA CONFERIDA", with the break turned into a space.
    DefineFormulasCrystal(relatorio, {"Observacao = Entrega \"urgente\" <JÁ>\r\nconferida"});
    // The third argument names the sub-report whose formula is set; without it the formula is
    // looked up in the main report.
    DefineFormulasCrystal(relatorio, {"Marca=*"}, "Volumes");
    // `prepara` returns the number of pages, so formulas and parameters must be in place before
    // it.
    ASSERT_EQ(relatorio.prepara(main()), 1);
    const QString pdf = m_pasta.filePath("embarques.pdf");
    korv::report::GravaPdf(relatorio, pdf);

    // ALFA adds 2 + 10.5 = 12.5 over 2 NDs, because ND 12 with 0.5 is left out of totals and
    // counts as well as of the detail lines. With BETA's 5.25 the report reaches 17.75. ND 11 has
    // no volumes, so its sub-report adds no line.
    EXPECT_EQ(reporttest::linhasDoPdf(pdf), QStringList({
                                                "EMBARQUES DE TESTE",
                                                "ND PESO",
                                                "Cliente: ALFA",
                                                "ND 10 2,00",
                                                "* volume 1: CAIXA",
                                                "* volume 2: PALETE",
                                                "ND 11 10,50",
                                                "Total ALFA: 12,50 em 2 NDs",
                                                "Cliente: BETA",
                                                "ND 20 5,25",
                                                "* volume 1: ENVELOPE",
                                                "Total BETA: 5,25 em 1 NDs",
                                                "Total geral: 17,75 maior 10,50",
                                                "ENTREGA URGENTE JA CONFERIDA",
                                                "Página 1 de 1",
                                            }));
}

TEST_F(RelatorioTest, PageBreaksRepeatThePageHeaderAndNumberThePages)
{
    // Seventy rows of 5 mm need 350 mm, more than the 277 mm an A4 page has between its 10 mm
    // margins, so a second page is certain.
    runScript("insert into dbo.teste_embarque select 3, 'DELTA', n, 2 from generate_series(1, 70) n;");
    Relatorio relatorio = embarques(3);
    ASSERT_EQ(relatorio.prepara(main()), 2);
    const QString pdf = m_pasta.filePath("paginas.pdf");
    korv::report::GravaPdf(relatorio, pdf);
    // pdftotext ends pages with a form feed, so the empty piece after the last one is skipped.
    const QStringList paginas = reporttest::textoDoPdf(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Stops the test here if a page is missing, since the loop below indexes both.
    ASSERT_GE(paginas.size(), 2);
    for (int p = 0; p < 2; ++p) {
        // The title band appears on the first page alone, whereas the column headings open both.
        EXPECT_TRUE(paginas[p].simplified().startsWith(p == 0 ? "EMBARQUES DE TESTE ND PESO" : "ND PESO"));
        EXPECT_TRUE(paginas[p].simplified().endsWith(QStringLiteral("Página %1 de 2").arg(p + 1)));
    }
    EXPECT_TRUE(paginas[1].contains("ND 70")) << "the last row on the second page";
    // The group total spans the page break: 70 rows of weight 2 give 140, not just the rows of
    // this page.
    EXPECT_TRUE(paginas[1].contains("Total DELTA: 140,00 em 70 NDs"));
}

TEST_F(RelatorioTest, PreviewAndPrinter)
{
    runScript("insert into dbo.teste_embarque select 4, 'EPSILON', n, 3 from generate_series(1, 70) n;");
    Relatorio relatorio = embarques(4);
    relatorio.prepara(main());
    korv::report::TFPreviewRelatorio preview(relatorio, "Embarques");
    // The window lives on the stack, so it must not delete itself when closed.
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(preview.Lbl_Pagina->text().trimmed(), "1 de 2");
    EXPECT_FALSE(preview.Btn_Anterior->isEnabled());
    preview.Btn_Proxima->click();
    // `PaginaAtual` counts from 0 while the label counts from 1, so 1 here is the second page.
    EXPECT_EQ(preview.PaginaAtual(), 1);
    EXPECT_FALSE(preview.Img_Pagina->pixmap().isNull());

    korv::ui::ScopedDialogHook hook;
    const QString impresso = m_pasta.filePath("impressora.pdf");
    korv::report::DefineImpressoraArquivo(impresso);
    // The hook answers the next print dialog in place of a user; the rejected answer must give
    // false and leave no file.
    hook.answerDialog("QPrintDialog", int(QDialog::Rejected));
    EXPECT_FALSE(korv::report::ImprimeRelatorio(relatorio, true));
    EXPECT_FALSE(QFile::exists(impresso)) << "a cancelled print dialog prints nothing";
    hook.answerDialog("QPrintDialog", int(QDialog::Accepted));
    // The preview's button goes through the same print dialog and file printer, so the accepted
    // answer yields a PDF. Its total is 70 × 3 = 210.
    preview.Btn_Imprimir->click();
    korv::report::DefineImpressoraArquivo({});
    EXPECT_TRUE(reporttest::textoDoPdf(impresso).contains("Total EPSILON: 210,00 em 70 NDs"));

    // The export chooser opens in the working folder.
    korv::ui::DialogHost::setDefaultFolder(m_pasta.path());
    hook.answerNextFileName(m_pasta.filePath("exportado.pdf"));
    preview.Btn_Exportar->click();
    korv::ui::DialogHost::setDefaultFolder({});
    // The page number is worked out for the whole document, so finding "Página 2 de 2" shows that
    // the export reaches the last page.
    EXPECT_TRUE(reporttest::textoDoPdf(m_pasta.filePath("exportado.pdf")).contains("Página 2 de 2"));
    ASSERT_FALSE(hook.shown().empty());
    // For a file chooser the hook records a text that begins with the folder it opened in,
    // followed by "|".
    EXPECT_TRUE(hook.shown().back().text.startsWith(m_pasta.path() + "|")) << hook.shown().back().text.toStdString();

    // Shown from the program, the preview carries the report's title and takes the screen's room.
    QString titulo;
    QSize tamanho;
    // The title and size are copied while the window is shown, because `ExecutaCrystal` gives the
    // test no window to look at afterwards.
    hook.answerDialog("TFPreviewRelatorio", [&](QWidget& janela) {
        titulo = janela.windowTitle();
        tamanho = janela.size();
        return int(QDialog::Accepted);
    });
    Relatorio outro = embarques(4);
    ExecutaCrystal(outro, SaidaRelatorio::Janela);
    EXPECT_EQ(titulo, "Embarques por Cliente");
    // Nine tenths of the available height, not all of it, so the check does not depend on the
    // exact size.
    EXPECT_GE(tamanho.height(), preview.screen()->availableGeometry().height() * 9 / 10);
}

TEST_F(RelatorioTest, DefinitionErrorsNameTheirCause)
{
    // Each definition is broken in one way, and `trecho` is the part of the message that must name
    // that cause.
    const struct {
        const char* json;
        const char* trecho;
    } casos[] = {
        {"{", "Definição de relatório inválida"},
        {R"({"bandas": [{"tipo": "lateral"}]})", "tipo de banda \"lateral\""},
        {R"({"bandas": [{"tipo": "cabecalhogrupo"}]})", "banda de grupo sem grupo"},
        {R"({"bandas": [{"tipo": "detalhe", "elementos": [{"tipo": "subrelatorio", "subrelatorio": "X"}]}]})",
         "sub-relatório \"X\" não existe"},
        {R"({"formulas": {"A": "1 +"}})", "Fórmula inválida"},
    };
    for (const auto& caso : casos) {
        try {
            // The errors have to come from reading the definition itself, before any parameter or
            // database is involved; a definition that is accepted counts as a failure.
            korv::report::LeDefinicao(caso.json);
            ADD_FAILURE() << caso.json;
        } catch (const korv::report::ErroFormula& erro) {
            EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(QString::fromUtf8(caso.trecho))) << erro.what();
        }
    }
    Relatorio relatorio = embarques(1);
    // A formula can be replaced but not added: a name absent from the definition is refused.
    EXPECT_THROW(relatorio.defineFormula("NaoExiste", "1"), korv::report::ErroFormula);
    // Built directly rather than through `embarques`, so neither parameter has a value, and
    // `prepara` must throw instead of running the query without `grupo`.
    Relatorio semParametro(korv::report::LeDefinicao(definicaoEmbarques));
    EXPECT_THROW(semParametro.prepara(main()), korv::report::ErroFormula) << "a query parameter without value";
}

}  // namespace
