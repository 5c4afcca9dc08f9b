// Spreadsheet import into a session table on a real database, the screen convention around it,
// and the query export read back.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UPlanilhaModelo.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include <QLabel>
#include <QProgressBar>
#include "platform/db/Dataset.h"
#include "platform/office/ModeloXlsx.h"
#include "platform/office/Planilha.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"
#include "tests/planilhas/PacoteXlsxTeste.h"

namespace {

// The screen convention is given this layout and no other names. The session table auxprodutoteste
// and the procedure dbo.stored_importa_produtoteste used in the tests carry its first value after
// their prefixes, so these names have to change together.
const LayoutImportacao kLayout{QStringLiteral("PRODUTOTESTE"), QStringLiteral("dbo.produto_teste"),
                               {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR")}};

// The tests write a small spreadsheet to a temporary folder, import it into the session table
// auxprodutoteste and compare the staged rows as text. The database objects are created once for
// the suite; the session table, the folder and the list of opened files belong to each test.
class ImportaPlanilhaTest : public frametest::FrameDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        FrameDatabaseTest::SetUpTestSuite();
        // produto_teste merely lends its columns to the session table, while produto_final
        // receives the data. A PostgreSQL function runs with its caller's rights unless told
        // otherwise, so the program's role needs the insert grant on produto_final. PL/pgSQL looks
        // up auxprodutoteste when the function runs, which is why it can be created before that
        // table exists.
        runScript(QStringLiteral(
            "create table dbo.produto_teste (codigo integer primary key, descricao varchar(40), valor numeric(19,4));"
            "create table dbo.produto_final (codigo integer primary key, descricao varchar(40), valor numeric(19,4));"
            "grant select on dbo.produto_teste to korvelta_app;"
            "grant select, insert, delete on dbo.produto_final to korvelta_app;"
            "create function dbo.stored_importa_produtoteste() returns void language plpgsql as $$\n"
            "-- Moves the staged products into the product table; a negative value refuses the import.\n"
            "begin\n"
            "  if exists (select 1 from auxprodutoteste where valor < 0) then\n"
            "    raise exception 'Valor negativo na planilha.';\n"
            "  end if;\n"
            "  insert into dbo.produto_final select * from auxprodutoteste;\n"
            "end $$;"));
    }
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        // The system folder is pointed at the test's temporary one, which is removed with the
        // fixture.
        qputenv("KORVELTA_PASTA_SISTEMA", m_pasta.path().toUtf8());
        // "where false" copies the columns and no rows. Constraints are not copied by "create
        // table as", so the primary key is added next; the repeated-key cases need it.
        main().execute(QStringLiteral("create temp table auxprodutoteste as select * from dbo.produto_teste where false"));
        main().execute(QStringLiteral("alter table auxprodutoteste add primary key (codigo)"));
        // Files that would be opened for the user are recorded in m_abertos instead, so no outside
        // program starts during the tests.
        DefineAbridorPlanilha([this](const QString& caminho) { m_abertos << caminho; });
    }
    void TearDown() override
    {
        // The recorder holds a pointer to this fixture and has to be taken out before the fixture
        // goes away.
        DefineAbridorPlanilha({});
        FrameDatabaseTest::TearDown();
    }
    QString csv(const QByteArray& conteudo)
    {
        // The counter gives each file a new name, so a test can have several spreadsheets at the
        // same time.
        const QString caminho = m_pasta.filePath(QStringLiteral("planilha%1.csv").arg(++m_arquivos));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        // The file is closed, and its contents written out, when f goes out of scope here.
        return caminho;
    }
    // The last column is counted from zero: 2 is the third one, VALOR. The default header is the
    // one the layout expects.
    bool importa(const QString& arquivo, const QString& cabecalho = kLayout.cabecalho(), int ultimaColuna = 2)
    {
        return ImportaPlanilhaExcel(arquivo, cabecalho, QStringLiteral("auxprodutoteste"), nullptr, main(),
                                    ultimaColuna);
    }
    QStringList staged(const QString& tabela = QStringLiteral("auxprodutoteste"))
    {
        // Nulls are shown as <null> to tell them from empty texts, and the value keeps the four
        // decimals of its column, so 7 reads "7.0000". Sorting by key makes the result independent
        // of the order in which the rows were staged.
        korv::db::Dataset q(&main(), QStringLiteral("select codigo, coalesce(descricao, '<null>'), "
                                                    "coalesce(valor::text, '<null>') from %1 order by codigo")
                                         .arg(tabela));
        q.open();
        QStringList linhas;
        for (q.first(); !q.eof(); q.next())
            linhas << QStringList{q.field(0).asString(), q.field(1).asString(), q.field(2).asString()}.join(u'|');
        return linhas;
    }

    QTemporaryDir m_pasta;
    int m_arquivos = 0;
    QStringList m_abertos;
};

TEST_F(ImportaPlanilhaTest, GoodSheetsInEachFormatStageNumbersAndKeepCommasInTexts)
{
    const QStringList esperado{"1|Caixa, grande|1234.5600", "2|Envelope|12.5000", "3|<null>|7.0000"};
    korv::ui::ScopedDialogHook hook;
    // In text cells the dot groups thousands and the comma is the decimal mark: 1.234,56 is stored
    // as 1234.5600. An empty description becomes null. The line after ";;" would be refused for
    // its texts in the number columns if it were read.
    EXPECT_TRUE(importa(csv("CODIGO;DESCRICAO;VALOR\n1;\"Caixa, grande\";1.234,56\n2;Envelope;12,5\n3;;7\n;;\nnão lido;x;y\n")));
    EXPECT_EQ(staged(), esperado) << "the first all-empty row ends the data";

    const QString xlsx = m_pasta.filePath(QStringLiteral("p.xlsx"));
    // Real numbers and a number typed as text, "12,5", stand in the same column, and an empty
    // QVariant leaves the description blank.
    korv::office::GravaPlanilhaXlsx(xlsx, QStringLiteral("Plan1"),
                                    {{"codigo", "descricao", "valor"}, {1, "Caixa, grande", 1234.56},
                                     {2, "Envelope", "12,5"}, {3, QVariant(), 7}});
    EXPECT_TRUE(importa(xlsx)) << "the header is compared without regard to case";
    EXPECT_EQ(staged(), esperado) << "the table is emptied before staging";

    // The same three products come in two further formats, so one expected list serves them all.
    for (const char* fixture : {"produtos.ods", "produtos.xls"}) {
        EXPECT_TRUE(importa(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/tests/planilhas/fixtures/")
                            + QLatin1String(fixture)));
        EXPECT_EQ(staged(), esperado) << fixture;
    }
    // A successful import shows no message of its own.
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(u'\n').toStdString();
}

TEST_F(ImportaPlanilhaTest, TextsReachTheTableAsTyped)
{
    korv::ui::ScopedDialogHook hook;
    const QString xlsx = m_pasta.filePath(QStringLiteral("t.xlsx"));
    // Each of these characters has a meaning in PostgreSQL's COPY text format: the tab separates
    // columns, the line break ends a row, the backslash escapes, and \N alone stands for null.
    // They have to be escaped on the way in.
    const QString texto = QStringLiteral("a\tb\\c\nd \\N ção 🚚");
    // 0.1 + 0.2 is slightly more than 0.3 in binary and must arrive as 0.3000; -5e-5 rounds away
    // from zero to -0.0001 at four decimals. The second description is \N as plain text and must
    // not turn into null.
    korv::office::GravaPlanilhaXlsx(
        xlsx, QStringLiteral("Plan1"),
        {{"CODIGO", "DESCRICAO", "VALOR"}, {1, texto, 0.1 + 0.2}, {2, "\\N", -5e-5}});
    ASSERT_TRUE(importa(xlsx)) << hook.messages().join(u'\n').toStdString();
    EXPECT_EQ(staged(), (QStringList{"1|" + texto + "|0.3000", "2|\\N|-0.0001"}))
        << "tabs, breaks, backslashes and characters beyond 16 bits survive COPY; numbers as shown";
}

TEST_F(ImportaPlanilhaTest, HeadersThatDoNotMatchAreRefused)
{
    const struct {
        const char* conteudo;
        const char* porque;
    } casos[] = {
        {";;\n1;a;2\n", "empty header"},
        {"CODIGO;DESCRICAO\n1;a\n", "header that is only the beginning of the expected one"},
        {"CODIGO;DESCRICAO;PRECO\n1;a;2\n", "another column"},
    };
    for (const auto& caso : casos) {
        // A new hook for each case keeps the message lists apart.
        korv::ui::ScopedDialogHook hook;
        EXPECT_FALSE(importa(csv(caso.conteudo))) << caso.porque;
        EXPECT_EQ(hook.messages(), QStringList{"Campos da Planilha não conferem com o esperado!"}) << caso.porque;
        EXPECT_TRUE(staged().isEmpty());
    }
    korv::ui::ScopedDialogHook hook;
    // The empty header switches off the comparison with an expected one, so the column names of
    // the sheet have to exist in the session table. PRECO does not, and the message names it.
    EXPECT_FALSE(importa(csv("CODIGO;DESCRICAO;PRECO\n1;a;2\n"), QString()))
        << "without an expected header, names come from the session table's columns only";
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().contains("PRECO"));
}

TEST_F(ImportaPlanilhaTest, ABadRowIsReportedByItsRowNumberAndNothingIsKept)
{
    // Rows are numbered as the user sees them in the spreadsheet, with the header as row 1. The
    // text "dois" is in the second data row, thus row 3; the repeated key 2 is in row 4.
    const struct {
        const char* conteudo;
        const char* mensagem;
    } casos[] = {
        {"CODIGO;DESCRICAO;VALOR\n1;a;2\n2;b;dois\n", "Linha 3 da planilha"},
        {"CODIGO;DESCRICAO;VALOR\n1;a;2\n2;b;3\n2;c;4\n", "Linha 4 da planilha"},  // duplicate key
    };
    for (const auto& caso : casos) {
        korv::ui::ScopedDialogHook hook;
        EXPECT_FALSE(importa(csv(caso.conteudo)));
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_TRUE(hook.messages().first().startsWith(caso.mensagem)) << hook.messages().first().toStdString();
        // The first row was good in both sheets, yet it is not kept either.
        EXPECT_TRUE(staged().isEmpty());
    }
}

TEST_F(ImportaPlanilhaTest, MissingOrDamagedFileEndsInAMessage)
{
    // One hook serves both imports, so two messages mean one for each file.
    korv::ui::ScopedDialogHook hook;
    EXPECT_FALSE(importa(m_pasta.filePath(QStringLiteral("nao_existe.xlsx"))));
    QFile f(m_pasta.filePath(QStringLiteral("ruim.xlsx")));
    f.open(QIODevice::WriteOnly);
    // The content starts with the signature of a ZIP archive, as an .xlsx file does, but nothing
    // of an archive follows.
    f.write("PK\x03\x04 not a zip");
    // The bytes must be on disk before the import opens the file by its name.
    f.close();
    EXPECT_FALSE(importa(f.fileName()));
    EXPECT_EQ(hook.messages().size(), 2);
}

TEST_F(ImportaPlanilhaTest, CancellingLeavesNothingStaged)
{
    korv::ui::ScopedDialogHook hook;
    // The progress is cancelled at its first value, 0.
    hook.cancelProgressAt(0);
    EXPECT_FALSE(importa(csv("CODIGO;DESCRICAO;VALOR\n1;a;2\n")));
    EXPECT_TRUE(staged().isEmpty());
    EXPECT_EQ(hook.messages(), QStringList{"Importação cancelada."});
}

// The product sheet's XML with its header as row 1 and `dados` rows after it (code i, "item i",
// value i), the rows written in the order of `ordem` (sheet row numbers), then `cauda`.
QByteArray folhaProdutos(const std::vector<int>& ordem, const QByteArray& cauda = "</sheetData></worksheet>")
{
    QByteArray xml = "<worksheet><sheetData>";
    for (const int r : ordem) {
        const QByteArray n = QByteArray::number(r);
        // Texts are written inline in the cell, so the workbook needs no separate table of shared
        // strings.
        const auto texto = [&](const char* coluna, const QByteArray& t) {
            return "<c r=\"" + QByteArray(coluna) + n + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
        };
        const auto numero = [&](const char* coluna) {
            // The value is the sheet row less one because the header takes row 1: sheet row 2
            // holds product 1.
            return "<c r=\"" + QByteArray(coluna) + n + "\"><v>" + QByteArray::number(r - 1) + "</v></c>";
        };
        xml += "<row r=\"" + n + "\">";
        // The header goes with row number 1, wherever that number stands in the order given.
        xml += r == 1 ? texto("A", "CODIGO") + texto("B", "DESCRICAO") + texto("C", "VALOR")
                      : numero("A") + texto("B", "item " + QByteArray::number(r - 1)) + numero("C");
        xml += "</row>";
    }
    // The closing tags are part of the tail, so a caller can pass a broken one and get a sheet
    // that starts well and ends damaged.
    return xml + cauda;
}

// Both ends are included: 1 to 2501 gives a header and 2500 products.
std::vector<int> linhasDaFolha(int primeira, int ultima)
{
    std::vector<int> linhas;
    for (int r = primeira; r <= ultima; ++r)
        linhas.push_back(r);
    return linhas;
}

TEST_F(ImportaPlanilhaTest, ALongSheetWhoseRowsComeOutOfOrderIsStagedWhole)
{
    // Rows are staged while a long sheet is read; a row that comes late goes where it belongs,
    // also when the rows before it were sent already.
    const auto comLinhaPorUltimo = [](int r) {
        std::vector<int> ordem = linhasDaFolha(1, 2501);
        // The list starts at row 1, so row r is at index r - 1. It is taken out there and put at
        // the end, and the other rows keep their order.
        ordem.erase(ordem.begin() + (r - 1));
        ordem.push_back(r);
        return ordem;
    };
    QStringList esperado;
    // arg() replaces each %1 in the text, so one call fills the code, the description and the
    // value.
    for (int i = 1; i <= 2500; ++i)
        esperado << QStringLiteral("%1|item %1|%1.0000").arg(i);
    // With the header last, the sheet's column names are not known until the data rows have been
    // read, so the import cannot rely on meeting row 1 first.
    for (const auto& [ordem, caso] : {std::pair{comLinhaPorUltimo(2), "the first data row last"},
                                      std::pair{comLinhaPorUltimo(500), "a row after the first block last"},
                                      std::pair{comLinhaPorUltimo(1), "the header row last"}}) {
        korv::ui::ScopedDialogHook hook;
        const QString arquivo = m_pasta.filePath(QStringLiteral("fora_de_ordem%1.xlsx").arg(++m_arquivos));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(planilhateste::xlsxComFolha(folhaProdutos(ordem)));
        f.close();
        EXPECT_TRUE(importa(arquivo)) << caso << hook.messages().join(u'\n').toStdString();
        const QStringList linhas = staged();
        // The sizes are compared first, which shows a lost or doubled row at once in lists of 2500
        // lines.
        EXPECT_EQ(linhas.size(), esperado.size()) << caso;
        EXPECT_EQ(linhas, esperado) << caso;
    }
}

TEST_F(ImportaPlanilhaTest, ALateFaultInALongSheetUndoesWhatWasStagedAndKeepsTheTable)
{
    // The fault is put in product 2399, which is sheet row 2400 counting the header, late enough
    // for earlier rows to have been staged.
    QByteArray linhasCsv = "CODIGO;DESCRICAO;VALOR\n";
    for (int i = 1; i <= 2500; ++i)
        linhasCsv += QByteArray::number(i) + ";item;" + (i == 2399 ? "dois" : QByteArray::number(i)) + "\n";
    QByteArray chaveRepetida = "CODIGO;DESCRICAO;VALOR\n";
    for (int i = 1; i <= 2500; ++i)
        chaveRepetida += QByteArray::number(i) + ";item;1\n";
    // Key 7 comes again after the header and 2500 products, so the repeated row is number 2502.
    chaveRepetida += "7;repetida;1\n";
    // The same sheet without its last line has no fault at all; it serves the case in which the
    // user cancels.
    QByteArray semFalha = chaveRepetida.left(chaveRepetida.lastIndexOf("7;repetida"));
    const QString xlsx = m_pasta.filePath(QStringLiteral("cauda_danificada.xlsx"));
    QFile f(xlsx);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first 2501 rows are well formed and the markup breaks off inside the next one, so the
    // damage shows after the good rows have been read.
    f.write(planilhateste::xlsxComFolha(folhaProdutos(linhasDaFolha(1, 2501), "<row r=\"2502\"><c><v>1</v></c><row")));
    f.close();
    const struct {
        QString arquivo;
        int cancelaEm;  // -1: not cancelled
        const char* mensagem;
    } casos[] = {
        {csv(linhasCsv), -1, "Linha 2400 da planilha"},
        {xlsx, -1, "Arquivo de planilha inválido ou danificado"},
        {csv(chaveRepetida), -1, "Linha 2502 da planilha"},
        {csv(semFalha), 2000, "Importação cancelada."},
    };
    // A successful import empties the table before staging. This older row shows that a failed one
    // brings back the earlier contents as well as removing its own rows.
    main().execute(QStringLiteral("insert into auxprodutoteste values (9999, 'anterior', 1)"));
    for (const auto& caso : casos) {
        // Each fault is tried with and without a transaction already open. Within the caller's,
        // the import may undo its own work but not end the transaction.
        for (const bool transacaoDoChamador : {false, true}) {
            korv::ui::ScopedDialogHook hook;
            if (caso.cancelaEm >= 0)
                hook.cancelProgressAt(caso.cancelaEm);
            if (transacaoDoChamador)
                main().begin();
            EXPECT_FALSE(importa(caso.arquivo)) << caso.mensagem;
            ASSERT_EQ(hook.messages().size(), 1) << caso.mensagem;
            EXPECT_TRUE(hook.messages().first().startsWith(QString::fromUtf8(caso.mensagem)))
                << hook.messages().first().toStdString();
            // In the caller's transaction this query also shows that the connection is still
            // usable: PostgreSQL refuses further commands after an error until the transaction is
            // rolled back, wholly or to a savepoint.
            EXPECT_EQ(staged(), QStringList{"9999|anterior|1.0000"})
                << caso.mensagem << (transacaoDoChamador ? ", in the caller's transaction, which goes on" : "");
            // The row 9999 was inserted before begin(), so it survives this rollback and the next
            // case starts from the same table.
            if (transacaoDoChamador)
                main().rollback();
        }
    }
}

TEST_F(ImportaPlanilhaTest, ScreenConventionRunsTheProcedureOrKeepsNothing)
{
    {
        korv::ui::ScopedDialogHook hook;
        // Answering Yes takes the branch that hands out an empty template; no file name is asked
        // for here.
        hook.answerMessageContaining("Obter modelo", QMessageBox::Yes);
        EXPECT_FALSE(ImportaPlanilhaTela(nullptr, main(), kLayout));
        ASSERT_EQ(m_abertos.size(), 1) << "the template is generated and opened, nothing imported";
        // Cells read back are counted from zero, so row 0, column 2 is the third heading of the
        // layout.
        const auto modelo = korv::office::LePlanilha(m_abertos.first());
        EXPECT_EQ(modelo.celula(0, 2).texto, QStringLiteral("VALOR"));
        EXPECT_TRUE(staged(QStringLiteral("dbo.produto_final")).isEmpty());
    }
    {
        korv::ui::ScopedDialogHook hook;
        hook.answerMessageContaining("Obter modelo", QMessageBox::No);
        // The import itself accepts -1, and the rows reach the session table; the procedure then
        // raises its exception for the negative value.
        hook.answerNextFileName(csv("CODIGO;DESCRICAO;VALOR\n1;a;2\n2;b;-1\n"));
        EXPECT_FALSE(ImportaPlanilhaTela(nullptr, main(), kLayout));
        EXPECT_EQ(hook.messages().last(), QStringLiteral("Valor negativo na planilha."));
        EXPECT_TRUE(staged(QStringLiteral("dbo.produto_final")).isEmpty()) << "the procedure's refusal keeps nothing";
        EXPECT_TRUE(staged().isEmpty()) << "the staged rows went back too";
    }
    {
        korv::ui::ScopedDialogHook hook;
        hook.answerMessageContaining("Obter modelo", QMessageBox::No);
        hook.answerNextFileName(csv("CODIGO;DESCRICAO;VALOR\n1;a;2\n2;b;3\n"));
        EXPECT_TRUE(ImportaPlanilhaTela(nullptr, main(), kLayout));
        EXPECT_EQ(hook.messages().last(), QStringLiteral("Importação Concluída."));
        // The rows went through the session table into the final one by way of the procedure.
        EXPECT_EQ(staged(QStringLiteral("dbo.produto_final")), (QStringList{"1|a|2.0000", "2|b|3.0000"}));
    }
}

TEST_F(ImportaPlanilhaTest, QueryExportReadsBack)
{
    // The trailing blanks of 'Caixa  ' and the null value are there for the trimming and the empty
    // cell checked below.
    korv::db::Dataset consulta(&main(), QStringLiteral("select * from (values (1, 'Caixa  '::varchar, 1234.5::numeric(19,4)), "
                                                       "(2, 'Envelope', null)) as v(codigo, descricao, valor) order by 1"));
    consulta.open();
    const QString destino = m_pasta.filePath(QStringLiteral("relatorio.xlsx"));
    korv::ui::ScopedDialogHook hook;
    // With no template a new workbook is made. The call counts rows from 1: the data starts in row
    // 4, the period goes to row 2 and the title to row 1. The checks count from 0 and find them in
    // rows 3, 1 and 0.
    ASSERT_TRUE(ExportaConsultaExcel(consulta, {}, destino, false, 4, 2, QStringLiteral("Período"), 1,
                                     QStringLiteral("Relatório de fretes")));
    const auto p = korv::office::LePlanilha(destino);
    EXPECT_EQ(p.celula(0, 0).texto, QStringLiteral("Relatório de fretes"));
    EXPECT_EQ(p.celula(1, 0).texto, QStringLiteral("Período"));
    EXPECT_EQ(p.celula(3, 1).texto, QStringLiteral("Caixa")) << "fields are trimmed";
    EXPECT_DOUBLE_EQ(p.celula(3, 2).numero, 1234.5);
    EXPECT_EQ(p.celula(4, 1).texto, QStringLiteral("Envelope"));
    // A null leaves its cell empty instead of writing 0 or an empty text.
    EXPECT_TRUE(p.celula(4, 2).vazia());

    const QString modelo = m_pasta.filePath(QStringLiteral("modelo.xlsx"));
    // Two empty rows leave room for the title and the period, and the headings stand in row 3,
    // right above the row where the data starts.
    korv::office::GravaPlanilhaXlsx(modelo, QStringLiteral("Fretes"),
                                    {{}, {}, {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Valor")}});
    // The same query is exported a second time to the same file, so the export has to start again
    // from the first record and replace what was there.
    ASSERT_TRUE(ExportaConsultaExcel(consulta, modelo, destino, false, 4, 2, QStringLiteral("Período"), 1,
                                     QStringLiteral("Relatório de fretes")));
    const auto q = korv::office::LePlanilha(destino);
    EXPECT_EQ(q.celula(2, 1).texto, QStringLiteral("Descrição")) << "the template's own cells stay";
    EXPECT_EQ(q.celula(1, 0).texto, QStringLiteral("Período"));
    EXPECT_EQ(q.celula(4, 1).texto, QStringLiteral("Envelope"));
    EXPECT_TRUE(korv::office::LePlanilha(modelo).celula(3, 0).vazia()) << "the template file is not filled";
}

TEST_F(ImportaPlanilhaTest, GridsOfTheMenuExportToClipboardAndWorkbook)
{
    korv::db::Dataset dados(&main(), QStringLiteral("select * from (values (1, 'Caixa, grande'::varchar, 1234.5::numeric(19,4)), "
                                                    "(2, 'Envelope', 7)) as v(codigo, descricao, valor) order by 1"));
    dados.open();
    // The dataset is moved to its second row so that a change of position by the export would show
    // in recNo() afterwards.
    dados.next();
    QWidget tela;
    QMenu menu(&tela);
    korv::ui::DataSource fonte(&dados);
    auto* grade = new korv::ui::DBGrid(&tela);
    grade->setDataSource(&fonte);
    grade->setColumns({{"codigo", "Código"}, {"descricao", "Descrição"}, {"valor", "Valor"}});
    // The menu links a grid to the export: the grids that have the given menu as their popup are
    // the ones taken.
    grade->setPopupMenu(&menu);
    auto* outra = new korv::ui::DBGrid(&tela);  // another menu: not exported
    outra->setDataSource(&fonte);

    korv::ui::ScopedDialogHook hook;
    // The message that tells where the workbook was saved also asks a question; with No, the
    // opener is called once, for the workbook itself.
    hook.answerMessageContaining("Planilha gravada em", QMessageBox::No);
    ExportaGridsDoMenu(&tela, &menu);
    ASSERT_EQ(m_abertos.size(), 1) << "the workbook; its folder only when asked";
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().contains(m_abertos.first())) << "says where the file went";
    EXPECT_EQ(dados.recNo(), 2) << "the current row is kept";
    // The clipboard text has a tab after each cell, the last one included, and one line per row,
    // starting with the grid's headings and not the field names.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Código\tDescrição\tValor\t\n1\tCaixa, grande\t")));
    const auto p = korv::office::LePlanilha(m_abertos.first());
    EXPECT_EQ(p.celula(0, 1).texto, QStringLiteral("Descrição"));
    EXPECT_EQ(p.celula(1, 1).texto, QStringLiteral("Caixa, grande"));
    // The value has to arrive as a number cell and not as text, so that formulas can use it.
    EXPECT_EQ(p.celula(1, 2).tipo, korv::office::Celula::Tipo::Numero);
    EXPECT_DOUBLE_EQ(p.celula(1, 2).numero, 1234.5);
    EXPECT_DOUBLE_EQ(p.celula(2, 0).numero, 2);
}

TEST_F(ImportaPlanilhaTest, NumbersTypedAsTextInEveryWayTheyAreWritten)
{
    // When a comma is present it is the decimal mark and dots must group by three, so 1.234.567,89
    // passes and 1.23,5 does not. A lone dot before exactly three digits groups thousands when one
    // to three digits precede it: 1.234 is 1234, but 1234.567 and 12.5 are decimals. A comma needs
    // digits on both sides, and full-width digits are refused.
    const struct {
        const char* celula;
        const char* guardado;  // nullptr: refused
    } casos[] = {
        {"1.234.567,89", "1234567.8900"}, {"1.234", "1234.0000"},   {"1234,5", "1234.5000"},
        {"12.5", "12.5000"},              {"1234.567", "1234.5670"}, {"-1.5", "-1.5000"},
        {"+5", "5.0000"},                 {" 7 ", "7.0000"},         {"1.23,5", nullptr},
        {"5,", nullptr},                  {",5", nullptr},           {"1..2", nullptr},
        {"12,5,1", nullptr},              {"１２", nullptr},
    };
    for (const auto& caso : casos) {
        korv::ui::ScopedDialogHook hook;
        const bool importou = importa(csv(QByteArray("CODIGO;DESCRICAO;VALOR\n1;x;") + caso.celula + "\n"));
        EXPECT_EQ(importou, caso.guardado != nullptr) << caso.celula;
        // A refused value leaves nothing worth comparing in the table, so the other branch checks
        // the message. value(0) gives an empty text if there is none, where first() would fail.
        if (importou)
            EXPECT_EQ(staged(), QStringList{QStringLiteral("1|x|") + QLatin1String(caso.guardado)}) << caso.celula;
        else
            EXPECT_TRUE(hook.messages().value(0).startsWith(QStringLiteral("Linha 2 da planilha"))) << caso.celula;
    }
}

TEST_F(ImportaPlanilhaTest, CancelledQueryExportWritesNothing)
{
    korv::db::Dataset consulta(&main(), QStringLiteral("select g from generate_series(1, 5) g"));
    consulta.open();
    const QString destino = m_pasta.filePath(QStringLiteral("cancelado.xlsx"));
    korv::ui::ScopedDialogHook hook;
    // The export is stopped in the middle, at the second of five records.
    hook.cancelProgressAt(2);
    EXPECT_FALSE(ExportaConsultaExcel(consulta, {}, destino, false, 1, 0, {}, 0, {}));
    // No half-written workbook may stay at the destination.
    EXPECT_FALSE(QFile::exists(destino));
}

TEST_F(ImportaPlanilhaTest, ExportLeavesARowBeingTypedInEdit)
{
    korv::db::Dataset dados(&main(), QStringLiteral("select * from (values (1, 'Caixa'::varchar)) as v(codigo, descricao)"));
    dados.open();
    QWidget tela;
    korv::ui::DataSource fonte(&dados);
    auto* grade = new korv::ui::DBGrid(&tela);
    grade->setDataSource(&fonte);
    grade->setColumns({{"codigo", "Código"}, {"descricao", "Descrição"}});
    // The new row stays in Insert state with its values typed but not posted, as when the user
    // exports in the middle of an entry.
    dados.append();
    dados.fieldByName(QStringLiteral("codigo")).setValue(2);
    dados.fieldByName(QStringLiteral("descricao")).setValue(QStringLiteral("Envelope"));

    korv::ui::ScopedDialogHook hook;
    hook.answerMessageContaining("Planilha gravada em", QMessageBox::No);
    // No menu is passed and the grid has none, and it is still exported.
    ExportaGridsDoMenu(&tela, nullptr);
    EXPECT_EQ(dados.state(), korv::db::DatasetState::Insert) << "the row is not posted by the export";
    // The row being typed is exported with its current values although the database does not have
    // it yet.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("2\tEnvelope\t")));
    dados.cancel();
    // Cancelling removes the pending row; a count of 2 would mean that the export had posted it.
    EXPECT_EQ(dados.recordCount(), 1);
}

TEST(VerAndamento, CountsRecordsAndTheirPercentageAndStaysOpen)
{
    korv::ui::ScopedDialogHook hook;
    TFVerAndamento janela;
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Andamento da Importação"));
    EXPECT_EQ(janela.LblMensagem->text(), QStringLiteral("Aguarde..."));
    // The maximum has to be known before a value is set, because the percentage is worked out from
    // both.
    janela.setMaximum(8);
    janela.setValue(3);
    EXPECT_EQ(janela.LblTotReg->text(), QStringLiteral("8"));
    EXPECT_EQ(janela.LblNrReg->text(), QStringLiteral("3"));
    EXPECT_EQ(janela.PgBar->value(), 38) << "3 of 8, rounded";
    // close() returns false when the window ignores the request. The next check makes sure that
    // the attempt does not count as a cancellation.
    EXPECT_FALSE(janela.close()) << "the user cannot close it";
    EXPECT_FALSE(janela.wasCanceled());
    // The cancellation is prepared for the value 5 and takes effect when the window is set to it.
    hook.cancelProgressAt(5);
    janela.setValue(5);
    EXPECT_TRUE(janela.wasCanceled());
}

TEST(ColunasExcel, LettersFromAToIU)
{
    const QStringList colunas = MontaColunasExcel();
    // A to Z give 26 names, AA to HZ another 208, and IA to IU the last 21, which makes 255. AZ is
    // therefore at index 51 and IU at 254.
    ASSERT_EQ(colunas.size(), 255);
    EXPECT_EQ(colunas[0], "A");
    EXPECT_EQ(colunas[25], "Z");
    EXPECT_EQ(colunas[26], "AA");
    EXPECT_EQ(colunas[51], "AZ");
    EXPECT_EQ(colunas[254], "IU");
}

}  // namespace

namespace {

// A workbook's commands are logged under the user who runs them: a logged session.
class ModeloPlanilhaTest : public frametest::FrameDatabaseTest {
protected:
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        // The session enters the database as the user PLANILHA, the name that the command log is
        // checked for below.
        entraNoBanco(main(), 1, QStringLiteral("PLANILHA"));
    }
};

TEST_F(ModeloPlanilhaTest, CellsAndQueryRangesFillACopyOfTheTemplate)
{
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("modelo.xlsx"));
    // The first sheet has a text in D6, and the name "Dados" covers B4:D9. D6 is thus inside the
    // range but beside the two columns that the query fills.
    korv::office::GravaPlanilhaXlsx(modelo, QStringLiteral("Plan1"),
                                    {{QStringLiteral("Relatório"), QStringLiteral("fixo")}, {}, {QStringLiteral("antigo")},
                                     {}, {}, {QString(), QString(), QString(), QStringLiteral("ao lado")}},
                                    {{QStringLiteral("Dados"), QStringLiteral("=Plan1!$B$4:$D$9")}});
    // The template's bytes are kept for the comparison at the end; the lambda closes the file
    // before the workbook is opened.
    const QByteArray original = [&] {
        QFile f(modelo);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    korv::office::ModeloXlsx pastaTrabalho(modelo);
    // Row and column are counted from 1 here, so row 2, column 1 is cell (1, 0) when read back.
    EscreveCelulaExcel(pastaTrabalho, QStringLiteral("Plan1"), QStringLiteral("01/12/2026 a 31/12/2026"), 2, 1);
    EscreveCelulaExcel(pastaTrabalho, QStringLiteral("Plan1"), QStringLiteral("trocado"), 3, 1);
    // The result is written from the range's first cell on: the field names in row 4, columns B
    // and C, and the records from row 5. The descending order puts SP before RJ.
    AtualizaQueryTableExcel(pastaTrabalho, main(),
                            QStringLiteral("select * from (values ('SP', 1234.5::numeric(19,4)), ('RJ', 7)) "
                                           "as v(uf, frete) order by 1 desc"),
                            QStringLiteral("Dados"));
    const QString destino = pasta.filePath(QStringLiteral("relatorio.xlsx"));
    pastaTrabalho.grava(destino);

    const auto p = korv::office::LePlanilha(destino);
    EXPECT_EQ(p.celula(0, 1).texto, QStringLiteral("fixo")) << "what was not written stays";
    EXPECT_EQ(p.celula(1, 0).texto, QStringLiteral("01/12/2026 a 31/12/2026"));
    EXPECT_EQ(p.celula(2, 0).texto, QStringLiteral("trocado"));
    EXPECT_EQ(p.celula(3, 1).texto, QStringLiteral("uf"));
    EXPECT_EQ(p.celula(3, 2).texto, QStringLiteral("frete"));
    EXPECT_EQ(p.celula(4, 1).texto, QStringLiteral("SP"));
    EXPECT_DOUBLE_EQ(p.celula(4, 2).numero, 1234.5);
    EXPECT_EQ(p.celula(5, 1).texto, QStringLiteral("RJ"));
    EXPECT_EQ(p.celula(5, 3).texto, QStringLiteral("ao lado")) << "a cell inserted before an existing one";
    QFile f(modelo);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), original) << "the template itself is not changed";

    // An unknown range or sheet name raises an error instead of being skipped, so a wrong name
    // does not yield a report with gaps.
    EXPECT_THROW(pastaTrabalho.faixa(QStringLiteral("NaoExiste")), korv::office::ErroPlanilha);
    EXPECT_THROW(EscreveCelulaExcel(pastaTrabalho, QStringLiteral("Outra"), QStringLiteral("x"), 1, 1),
                 korv::office::ErroPlanilha);
}

TEST_F(ModeloPlanilhaTest, WorkbookCommandsAreLoggedAndOnlyPlainSelectsRun)
{
    entraNoBanco(main(), 1, QStringLiteral("PLANILHA"));
    UsuarioLogadoCurto = QStringLiteral("OUTRO");  // the log takes the session's user, not the program's word
    // A command passes when it is one plain select; letter case, outer blanks and a closing
    // semicolon do not matter, and words or brackets inside quoted texts are not taken for code.
    // Refused are "with", a second statement, set_config, functions written with a schema or in
    // double quotes, comments, dollar quotes, an unclosed text and an empty command.
    const struct {
        const char* comando;
        bool aceito;
    } casos[] = {
        {"  SeLeCt 1 as um;\n", true},
        {"select sigla, count(*), to_char(max(1.5), '9D9') from dbo.view_pesquisaestado "
         "where descricao like 'S%' or sigla in ('RJ', 'it''s (x)') group by 1",
         true},
        {"select 2::numeric(19,4) as dois from (values (1)) v(x)", true},
        {"with t as (select 2 as dois) select * from t", false},
        {"delete from dbo.excelbd_log", false},
        {"select 1; delete from dbo.excelbd_log", false},
        {"select set_config('role', 'korvelta_app', true)", false},
        {"select pg_catalog.now()", false},
        {"select dbo.getusuariosessao()", false},
        {"select \"set_config\"('role', 'x', true)", false},
        {"select 1 -- comment", false},
        {"select 'unterminated", false},
        {"select $$x$$", false},
        {"selecta 1", false},
        {"", false},
    };
    for (const auto& caso : casos) {
        // The id is an output filled for refused commands as well, which is what allows the log
        // row to be read in both cases.
        qint64 id = 0;
        EXPECT_EQ(RegistraLogExcelBd(QString::fromUtf8(caso.comando), id), caso.aceito) << caso.comando;
        ASSERT_GT(id, 0) << "refused commands are logged too";
        // The end is reported for refused commands too, and the log must ignore it there.
        RegistraTempoExcelBd(id);
        const auto linha =
            main().run(QStringLiteral("select usuario, aceito::text, (dt_fim is not null)::text, "
                                      "(duracao >= interval '0')::text from dbo.excelbd_log where id = :id"),
                       {id});
        ASSERT_EQ(PQntuples(linha.get()), 1);
        // The name OUTRO set in the program's global does not reach the log.
        EXPECT_STREQ(PQgetvalue(linha.get(), 0, 0), "PLANILHA");
        EXPECT_STREQ(PQgetvalue(linha.get(), 0, 2), caso.aceito ? "true" : "false")
            << "only an accepted command gets its end recorded: " << caso.comando;
    }
    // The log is the owner's: the program's role reads it and writes it only through the functions.
    EXPECT_THROW(main().execute(QStringLiteral("delete from dbo.excelbd_log")), korv::db::DbError);
    // The role cannot add an entry to the list of views either, and so cannot widen what the
    // workbooks may read.
    EXPECT_THROW(main().execute(QStringLiteral("insert into dbo.excelbd_visao values ('dbo.cliente', 'x')")),
                 korv::db::DbError);

    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("modelo.xlsx"));
    korv::office::GravaPlanilhaXlsx(modelo, QStringLiteral("Plan1"), {{QStringLiteral("x")}},
                                    {{QStringLiteral("Dados"), QStringLiteral("=Plan1!$A$3:$B$9")}});
    korv::office::ModeloXlsx pastaTrabalho(modelo);
    // Refused by its text: it never runs.
    EXPECT_THROW(AtualizaQueryTableExcel(pastaTrabalho, main(),
                                         QStringLiteral("with x as (insert into dbo.excelbd_log (sqlcommand, aceito) "
                                                        "values ('intruso', true) returning id) select * from x"),
                                         QStringLiteral("Dados")),
                 korv::db::DbError);
    // Accepted by its text, but a table outside the workbooks' views: the role refuses it.
    try {
        AtualizaQueryTableExcel(pastaTrabalho, main(), QStringLiteral("select usuario from dbo.modulousua"),
                                QStringLiteral("Dados"));
        // Reaching this line means that no error was raised, and that has to fail the test too.
        ADD_FAILURE() << "a table outside the list was read";
    } catch (const korv::db::DbError& erro) {
        // 42501 is PostgreSQL's code for insufficient privilege, which shows that the database
        // refused the table and not the check of the text.
        EXPECT_EQ(erro.sqlState(), QStringLiteral("42501")) << erro.logText().toStdString();
    }
    // The same workbook object can still be filled after the two refusals.
    AtualizaQueryTableExcel(pastaTrabalho, main(),
                            QStringLiteral("select sigla from dbo.view_pesquisaestado where sigla = 'SP'"),
                            QStringLiteral("Dados"));
    const QString destino = pasta.filePath(QStringLiteral("r.xlsx"));
    pastaTrabalho.grava(destino);
    // The range starts at A3, so the field name is in row 3 and the first value in row 4, read as
    // row 3 from zero.
    EXPECT_EQ(korv::office::LePlanilha(destino).celula(3, 0).texto, QStringLiteral("SP"));
    EXPECT_FALSE(main().inTransaction()) << "the program's own session is not used";
}

TEST_F(ModeloPlanilhaTest, BackgroundRefreshFillsTheSameCells)
{
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("modelo.xlsx"));
    korv::office::GravaPlanilhaXlsx(modelo, QStringLiteral("Plan1"), {{QStringLiteral("x")}},
                                    {{QStringLiteral("Dados"), QStringLiteral("=Plan1!$A$3:$B$9")}});
    const QString sql =
        QStringLiteral("select sigla, 12.5::numeric(19,4) as valor from dbo.view_pesquisaestado where sigla = 'SP'");
    // Both modes start from a fresh copy of the template, so cells filled by the first pass cannot
    // make the second one succeed.
    for (bool background : {false, true}) {
        korv::office::ModeloXlsx pastaTrabalho(modelo);
        AtualizaQueryTableExcel(pastaTrabalho, main(), sql, QStringLiteral("Dados"), background);
        const QString destino = pasta.filePath(QStringLiteral("r%1.xlsx").arg(background));
        // Nothing in between waits for the background refresh, so its cells have to be in the file
        // when it is saved straight after the call.
        pastaTrabalho.grava(destino);
        const auto p = korv::office::LePlanilha(destino);
        // The range starts at A3: the field names are in row 3 and the single record in row 4,
        // whichever mode filled them.
        EXPECT_EQ(p.celula(2, 1).texto, QStringLiteral("valor"));
        EXPECT_DOUBLE_EQ(p.celula(3, 1).numero, 12.5);
        EXPECT_EQ(p.celula(3, 0).texto, QStringLiteral("SP")) << background;
    }
}

}  // namespace
