// DHL's pre-invoice file: its fields read as the layout gives them, refusals that store nothing,
// a file stored twice, the report's selection, and the clerk's path from the menu to the report.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/UMenuOperacional.h"
#include "edi/UImportacaoPreFaturaDHL.h"
#include "edi/telas/UConsultaPreFatDHL.h"
#include "edi/telas/UPreFatDHLImp.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "platform/db/DbError.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/report/PdfTexto.h"
#include "tests/report/PreviewPdf.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;
using korvtest::LinhaFixa;

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Builds the header, record kind 1, from pairs of 1-based column and text. The fields touch:
// `prefat` fills columns 40 to 46 and CFN starts at 47, so a replacement has to keep the width of
// its default. Amounts are digits with two implied decimals: 000000150000 is 1500.00.
QString Cabecalho(const QString& prefat = S("0000123"), const QString& bloqueio = S("            "))
{
    return LinhaFixa({{1, S("00")}, {3, S("1")}, {4, S("DEP01")}, {9, S("DHL LOGISTICS ")}, {23, S("KOR")},
                      {26, S("01234567000101")}, {40, prefat}, {47, S("CFN")}, {50, S("30122026")},
                      {58, S("000000150000")}, {70, S("01122026")}, {78, S("15122026")}, {86, S("60123456000170")},
                      {100, bloqueio}, {112, S("000000001000")}});
}

// Builds a document, record kind 2, tied to the header by the number 0000123. The implied decimals
// vary by field: 00012345 at column 37 is 1.2345, while 00001050 at column 45 is 10.50. The
// `frete` default is 50.00.
QString Conhecimento(const QString& protocolo = S("820001"), const QString& frete = S("0000005000"))
{
    return LinhaFixa({{3, S("2")}, {4, S("0000123")}, {11, protocolo}, {17, S("ABC1234")}, {24, S("05122026")},
                      {32, S("SUL01")}, {37, S("00012345")}, {45, S("00001050")}, {53, S("000000100000")},
                      {65, frete}, {75, S("0000001000")}, {85, S("0000000500")}, {95, S("0000000100")},
                      {105, S("0000000200")}, {115, S("0000000300")}, {125, S("0000000400")},
                      {135, S("000000007500")}, {147, S("CFN")}});
}

// Builds a fiscal note, record kind 3. Its `protocolo` at column 67 names the document it belongs
// to, so the default matches that of Conhecimento. The names are padded to 30 characters to fill
// their columns.
QString NotaFiscal(const QString& nf, const QString& protocolo = S("820001"))
{
    return LinhaFixa({{3, S("3")}, {4, S("0000123")}, {11, S("CFN")}, {14, nf}, {22, S("1  ")}, {25, S("01122026")},
                      {33, S("00000000500")}, {44, S("0000000100000")}, {57, S("ROT0000001")}, {67, protocolo},
                      {73, S("11222333000181")}, {87, S("00000010000")},
                      {98, S("LOJA SÃO PAULO").leftJustified(30)}, {128, S("SAO PAULO").leftJustified(30)}});
}

// Latin-1 keeps one byte per character, so the columns are also byte offsets. In UTF-8 the "Ã" of
// "LOJA SÃO PAULO" would take two bytes and shift the fields after it.
QByteArray Arquivo(const QStringList& linhas)
{
    return (linhas.join(S("\r\n")) + S("\r\n")).toLatin1();
}

class PreFaturaDHLTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // The pre-invoice tables are emptied from the notes up to the header. Dispatch note 820001
        // is the one the file's protocol names, and its figures differ from the file's (51 against
        // a freight of 50.00), so the report's KORV and DHL values can be told apart.
        runScript(S("delete from dbo.dhlnf; delete from dbo.dhlconhecimento; delete from dbo.dhlprefat;"
                    "delete from dbo.nota_despacho_notafiscal where numero_nd = 820001;"
                    "delete from dbo.nota_despacho where numero_nd = 820001;"
                    "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, "
                    "  status, valor_tot_nota_fiscal, advalorem_valor, tarifa_valor, entrega_valor, emergencia_valor, "
                    "  quant_tot_pesoreal, quant_tot_pesocubado, despacho_valor, redespacho_valor, outros_valor, "
                    "  valor_tot_frete_nd) values "
                    " (1, 820001, 'SAO', '2026-12-05', 'F', 3000, 51, 61, 11, 6, 10.5, 1.2345, 2, 3, 4, 76.25);"
                    "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
                    "  numero_notafiscal, valor_notafiscal) values (1, 820001, 1, '101', 1000);"));
    }

    // Writes the lines to PREFAT.TXT and returns its path. A second call overwrites the first
    // file, so it must be imported before the next one is written. The file is closed when `f`
    // goes out of scope, before the caller reads it.
    QString grava(const QStringList& linhas)
    {
        const QString caminho = m_pasta.filePath(S("PREFAT.TXT"));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(Arquivo(linhas));
        return caminho;
    }

    // The table name is put straight into the SQL, so it has to be one of the schema's own names.
    int conta(const char* tabela) { return adminValue(S("select count(*) from dbo.%1").arg(S(tabela))).toInt(); }

    QTemporaryDir m_pasta;
};

TEST_F(PreFaturaDHLTest, FieldsAreReadAsTheLayoutGivesThem)
{
    // The second line has kind 9 in column 3. It is skipped without an error and leaves the counts
    // at one of each kind.
    const TPreFaturaDHLLida lida = LePreFaturaDHL(
        Arquivo({Cabecalho(), S("009 linha de outro tipo"), Conhecimento(), NotaFiscal(S("00000101"))}), S("P.TXT"));
    EXPECT_EQ(lida.quantPrefaturas, 1);
    EXPECT_EQ(lida.quantConhecimentos, 1);
    EXPECT_EQ(lida.quantNfs, 1);
    EXPECT_EQ(lida.inicioFechamento, QDate(2026, 12, 1));
    EXPECT_EQ(lida.fimFechamento, QDate(2026, 12, 15));
    // The reader gives one tab-separated line per record; trimmed() takes off the closing newline
    // so that it does not stick to the last field.
    const QList<QByteArray> cab = lida.prefaturas.trimmed().split('\t');
    // Leading zeros go from the number (0000123 becomes 123), CFN splits into three one-letter
    // fields, dates turn to ISO form and amounts get four decimals. The blank blocked amount
    // becomes 0, and the blank at the end of "DHL LOGISTICS " is kept.
    EXPECT_EQ(cab, (QList<QByteArray>{"123", "DEP01", "DHL LOGISTICS ", "KOR", "01234567000101", "C", "F", "N",
                                      "2026-12-30", "1500.0000", "2026-12-01", "2026-12-15", "60123456000170",
                                      "0", "10.0000"}));
    const QList<QByteArray> conhec = lida.conhecimentos.trimmed().split('\t');
    EXPECT_EQ(conhec.mid(0, 8), (QList<QByteArray>{"123", "820001", "ABC1234", "2026-12-05", "SUL01", "1.2345",
                                                   "10.5000", "1000.0000"}));
    const QList<QByteArray> nf = lida.nfs.split('\n').first().split('\t');
    EXPECT_EQ(nf.mid(0, 3), (QList<QByteArray>{"123", "820001", "101"}));
    // The 00000010000 at column 87 has four implied decimals, hence 1.0000.
    EXPECT_EQ(nf.at(12), "1.0000");
    // The bytes came in as Latin-1 and leave as UTF-8, with the padding to 30 characters kept.
    EXPECT_EQ(QString::fromUtf8(nf.at(13)), S("LOJA SÃO PAULO").leftJustified(30));
}

TEST_F(PreFaturaDHLTest, AMalformedLineRefusesTheFileNamingItsKindAndLine)
{
    // `linha` is the bad line and `registro` the record kind the error must name, empty when the
    // line is too broken to tell its kind.
    struct Caso {
        QString linha;
        QString registro;
    };
    // The bad values are a letter in a number, a blank freight and a date of 32/13/2026. replace()
    // counts from 0, so position 24 is column 25, where the note's date starts. Unlike the skipped
    // kind 9, an X as kind is refused, and so is an empty line.
    const Caso casos[] = {
        {Cabecalho(S("00001X3")), S("Pré-Fatura")},
        {Conhecimento(S("820001"), S("          ")), S("Conhecimento")},  // a blank amount is not zero here
        {NotaFiscal(S("3112202X")), S("Nota Fiscal")},
        {NotaFiscal(S("00000101")).replace(24, 8, S("32132026")), S("Nota Fiscal")},
        {S("00X"), S("")},
        {S(""), S("")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha.toStdString());
        try {
            LePreFaturaDHL(Arquivo({Cabecalho(), c.linha, Conhecimento()}), S("P.TXT"));
            ADD_FAILURE() << "read";
        } catch (const EArquivoPreFaturaDHL& erro) {
            EXPECT_EQ(erro.registro, c.registro);
            EXPECT_EQ(erro.linha, 2);
            EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(S("P.TXT, linha 2")));
            if (!c.registro.isEmpty())
                EXPECT_TRUE(QString::fromUtf8(erro.what()).startsWith(S("Erro na leitura do arquivo: ") + c.registro));
        }
    }
    // The same refusal through the import: the header and document are well formed, yet the bad
    // note in the third line keeps them out of the tables too.
    TImportacaoPreFaturaDHL importacao(main());
    EXPECT_THROW(importacao.Importa(grava({Cabecalho(), Conhecimento(), NotaFiscal(S("0000010X"))})),
                 EArquivoPreFaturaDHL);
    EXPECT_EQ(conta("dhlprefat"), 0);
}

TEST_F(PreFaturaDHLTest, AFileStoredTwiceKeepsOneRowPerKeyWithTheLastValues)
{
    TImportacaoPreFaturaDHL importacao(main());
    const TResultadoPreFaturaDHL r = importacao.Importa(
        grava({Cabecalho(), Conhecimento(), NotaFiscal(S("00000101")), NotaFiscal(S("00000102"))}));
    EXPECT_TRUE(r.faltam.isEmpty());
    EXPECT_EQ(r.prefaturas, 1);
    EXPECT_EQ(r.nfs, 2);
    // The second file changes the freight from 50.00 to 99.00 and leaves out note 102.
    importacao.Importa(grava({Cabecalho(), Conhecimento(S("820001"), S("0000009900")), NotaFiscal(S("00000101"))}));
    EXPECT_EQ(conta("dhlprefat"), 1);
    EXPECT_EQ(conta("dhlconhecimento"), 1);
    // Note 102 stays although the second file lacks it: storing again updates or adds rows by key
    // and removes none.
    EXPECT_EQ(conta("dhlnf"), 2);
    EXPECT_EQ(adminValue(S("select vlr_frete::text from dbo.dhlconhecimento")).toString(), S("99.0000"));
}

// A pre-invoice's first file goes into the tables as it stands unless it repeats a key.
TEST_F(PreFaturaDHLTest, AFirstFileRepeatingAKeyStoresItOnce)
{
    // The document comes twice and note 101 twice. The result counts rows stored, not lines read:
    // two document lines give 1 and three note lines give 2.
    const TResultadoPreFaturaDHL r = TImportacaoPreFaturaDHL(main()).Importa(
        grava({Cabecalho(), Conhecimento(), NotaFiscal(S("00000101")), NotaFiscal(S("00000102")),
               Conhecimento(), NotaFiscal(S("00000101"))}));
    EXPECT_EQ(r.conhecimentos, 1);
    EXPECT_EQ(r.nfs, 2);
    EXPECT_EQ(conta("dhlconhecimento"), 1);
    EXPECT_EQ(conta("dhlnf"), 2);
}

// The NFs are stored last: one the database refuses leaves the header and documents unstored,
// on a first file and on a file stored again.
TEST_F(PreFaturaDHLTest, ANoteTheDatabaseRefusesStoresNothingOfTheFile)
{
    // Makes the database itself refuse one note: 00000999 is well formed for the reader and is
    // stored as 999, so the failure comes only while storing.
    runScript(S("alter table dbo.dhlnf add constraint nf_recusada_no_teste check (num_nf <> '999')"));
    TImportacaoPreFaturaDHL importacao(main());
    const QStringList recusado{Cabecalho(), Conhecimento(S("820001"), S("0000009900")),
                               NotaFiscal(S("00000101")), NotaFiscal(S("00000999"))};
    EXPECT_THROW(importacao.Importa(grava(recusado)), korv::db::DbError);
    // Counts cannot be negative, so a sum of zero proves all three tables empty.
    EXPECT_EQ(conta("dhlprefat") + conta("dhlconhecimento") + conta("dhlnf"), 0);
    // A good file goes in first, so the next refusal has stored rows to spoil.
    importacao.Importa(grava({Cabecalho(), Conhecimento(), NotaFiscal(S("00000101"))}));
    EXPECT_THROW(importacao.Importa(grava(recusado)), korv::db::DbError);
    EXPECT_EQ(conta("dhlnf"), 1);
    // The refused file carried a freight of 99.00. Finding 50.0000 shows that the update of the
    // document was undone along with the rest.
    EXPECT_EQ(adminValue(S("select vlr_frete::text from dbo.dhlconhecimento")).toString(), S("50.0000"));
    // SetUp empties the tables but leaves constraints alone, so this one has to be removed here.
    // The EXPECT checks above do not stop the test, so the drop is reached even when one of them
    // fails.
    runScript(S("alter table dbo.dhlnf drop constraint nf_recusada_no_teste"));
}

TEST_F(PreFaturaDHLTest, AFileLackingARecordKindOrCancelledStoresNothing)
{
    TImportacaoPreFaturaDHL importacao(main());
    // `faltam` names the record kinds the file has no line of; the import reports them in its
    // result and does not throw.
    struct Caso {
        QStringList linhas;
        QStringList faltam;
    };
    const Caso casos[] = {
        {{Cabecalho(), Conhecimento()}, {S("Nota Fiscal")}},
        {{Conhecimento(), NotaFiscal(S("00000101"))}, {S("Pré-Fatura")}},
        {{Cabecalho(), NotaFiscal(S("00000101"))}, {S("Conhecimento")}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(importacao.Importa(grava(c.linhas)).faltam, c.faltam);
    // The callback answers whether to go on. It returns false once two are done, and the import
    // then ends with `cancelado` set instead of an exception.
    importacao.Progresso = [](int feitas, int) { return feitas < 2; };
    EXPECT_TRUE(importacao.Importa(grava({Cabecalho(), Conhecimento(), NotaFiscal(S("00000101"))})).cancelado);
    // Checked once at the end, for the three incomplete files and the cancelled one together.
    EXPECT_EQ(conta("dhlprefat") + conta("dhlconhecimento") + conta("dhlnf"), 0);
}

TEST_F(PreFaturaDHLTest, TheReportSelectionListsANotesInvoicesLastFirst)
{
    TImportacaoPreFaturaDHL(main()).Importa(grava({Cabecalho(), Conhecimento(), NotaFiscal(S("00000101")),
                                                   NotaFiscal(S("00000102")), NotaFiscal(S("00000103"))}));
    // Joins the rows of the report's function into one text, fields split by "|" and rows by ";".
    // The aggregate has no order of its own, so the text follows the order in which the function
    // returns its rows.
    const auto linha = [](const char* periodo) {
        return adminValue(S("select string_agg(concat_ws('|', num_nf, nfs_nd, numero_nd, tot_frete_korv::text), ';') "
                            "from dbo.stored_prefat_dhl_rel(%1)")
                              .arg(S(periodo)))
            .toString();
    };
    // There is one row per note, and each repeats the full list of its document's notes, last
    // first. 76.2500 is the total freight of dispatch note 820001, not a figure of the file.
    EXPECT_EQ(linha("'2026-12-01', '2026-12-15'"),
              S("101|103,102,101 |820001|76.2500;102|103,102,101 |820001|76.2500;103|103,102,101 |820001|76.2500"));
    // No row qualifies, so the aggregate is null and reads as an empty text.
    EXPECT_EQ(linha("'2026-12-02', '2026-12-15'"), S(""));  // the period starts after the pre-invoice's
}

TEST_F(PreFaturaDHLTest, ClerkImportsTheFileAndPreviewsItsReport)
{
    TFMenuOperacional menu;
    const QString pdf = m_pasta.filePath(S("rel.pdf"));
    // The answers are set before the menu item runs, because the file dialog, the question and the
    // preview all come up inside that call.
    hook.answerNextFileName(grava({Cabecalho(), Conhecimento(), NotaFiscal(S("00000101")), NotaFiscal(S("00000103"))}));
    hook.answerMessageContaining(S("Deseja visualizar o relatório agora?"), QMessageBox::Yes);
    bool mostrado = false;
    reporttest::exportaPreviewPara(hook, pdf, mostrado);
    bool aberta = false;
    // The handler runs once the import window is open. The cast to a reference throws if another
    // window took that name, and `aberta` proves that the handler ran at all.
    hook.answerDialog(S("Tfprefatdhlimp"), [&aberta](QWidget& janela) {
        auto& tela = dynamic_cast<Tfprefatdhlimp&>(janela);
        aberta = true;
        EXPECT_EQ(tela.windowTitle(), S("Pré-Fatura DHL"));
        user::click(tela.BitBtn1);
        user::processEvents();
        return 0;
    });
    QAction* item = menu.ItemDoMenu(S("ImportacaoDePreFaturaDHL1"));
    // An ASSERT, since the next line would use the null item.
    ASSERT_NE(item, nullptr);
    menu.ExecutaItemMenu(item);
    user::processEvents();
    ASSERT_TRUE(aberta);
    EXPECT_TRUE(hook.messages().contains(S("Importação realizada com sucesso"))) << hook.messages().join("|").toStdString();
    ASSERT_TRUE(mostrado);
    EXPECT_EQ(conta("dhlnf"), 2);
    // The preview is checked through the PDF exported from it. The notes come last first
    // (103,101), and the KORV line shows the dispatch note's own figures above those of the file.
    const QString texto = reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n'));
    for (const char* esperado : {"Pré Fatura DHL", "Periodo : 01/12/2026 à 15/12/2026", "Nº Prefatura: 123",
                                 "Protocolo: 820001", "NF: 103,101", "KORV: 3.000,00 51,00", "DHL: 2.000,00 50,00",
                                 "Não possui", "Não informado"})
        EXPECT_TRUE(texto.contains(S(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(PreFaturaDHLTest, APeriodWithoutPreInvoicesPreviewsTheTitleOnly)
{
    const QString pdf = m_pasta.filePath(S("vazio.pdf"));
    bool mostrado = false;
    reporttest::exportaPreviewPara(hook, pdf, mostrado);
    Tfconsultaprefatdhl consulta;
    // Digits alone are typed; the mask supplies the slashes, as the printed period shows.
    user::typeText(consulta.mskeditDt_ini, S("01012020"));
    user::typeText(consulta.mskeditDt_fim, S("31012020"));
    user::click(consulta.BitBtn2);
    ASSERT_TRUE(mostrado);
    const QStringList linhas = reporttest::linhasDoPdf(pdf);
    EXPECT_TRUE(linhas.join(' ').contains(S("Periodo : 01/01/2020 à 31/01/2020")));
    // "Prefatura" in one word appears in the line with the pre-invoice's number, while the title
    // has "Pré Fatura", so this fails only when a pre-invoice is printed.
    EXPECT_FALSE(linhas.join(' ').contains(S("Prefatura")));
}

}  // namespace
