// Files of single customers: the invoice workbooks mailed from "Envio de Relatórios" (each holding
// only its customer's invoices of the range), the courtesy list, Bull's catalogued spreadsheet and
// the Embratel freight spreadsheets of a batch, against the stand-in report service.
#include <gtest/gtest.h>

#include <QFile>

#include "billing/relatorios/URelCortesia_Ingenico.h"
#include "billing/relatorios/URelFatura_Bull.h"
#include "billing/relatorios/URelFatura_NCR.h"
#include "billing/relatorios/URelFatura_Noritsu.h"
#include "billing/relatorios/URelFatura_Prolan.h"
#include "billing/tela/UGerarPlanilhasFreteEmbratel.h"
#include "billing/tela/URelNd_Nao_FaturadaCliente.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/web/ServicoWebTeste.h"

namespace user = korv::ui::user;

namespace {

// Drives the customer invoice and courtesy screens through their widgets and checks what leaves
// them: the workbook's rows, the mail's arguments or queue record, and the rows changed in the
// database. SetUp seeds eight dispatch notes and three invoices that differ in the points the
// filters look at, and puts a recording script before the desktop's mail program on PATH. A test
// sets the recipients, sends a range, then reads the recording with email() and the workbook named
// by UltimoArquivo with coluna(). Answers to messages are queued before the click that raises
// them.
class EnvioArquivosClienteTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // A stand-in for the desktop's mail program records what it was handed.
        const QString script = pasta.filePath(QStringLiteral("xdg-email"));
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        // The script writes one argument per line and starts its output afresh at each run, so the
        // recording holds the last mail alone. Quoting $a keeps an argument with spaces, such as
        // the subject, on one line.
        f.write(QStringLiteral("#!/bin/sh\nfor a; do echo \"$a\"; done > '%1'\n").arg(pasta.filePath(QStringLiteral("email"))).toUtf8());
        f.close();
        // A script found through PATH must have the execute bit, which a file created by QFile
        // lacks.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        path = qgetenv("PATH");
        // The folder goes first so that the script wins over an installed mail program; the old
        // value stays behind it for whatever else is run by name.
        qputenv("PATH", QFile::encodeName(pasta.path()) + ":" + path);
        // Rows that refer to others are deleted first. Notes 8001 to 8004 are ordinary and 8005 to
        // 8008 are courtesies; 8006 is cancelled and 8008 is 40 days old, the others one day.
        // Invoice 501 holds 8001 and 8004, 502 holds 8002 of another company, and 503 holds 8003
        // of a second branch of the first company, with the same first eight digits of tax id.
        // Note 8007 then gets another sender, so only its third party ties it to the first
        // company. The last update copies each invoice number back to its notes.
        runScript("delete from dbo.fatura_cc; delete from dbo.faturaitem; delete from dbo.fatura;"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
                  "delete from dbo.configemail where cdsessao in ('ImprimirClick', 'ImprimirClick1', 'Gerencia');"
                  "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
                  "dest_cod_cnpj_cpf, ter_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea, cortesia) "
                  "select 1, n, 'SAO', case when n = 8006 then 'C' else 'E' end, 'C', "
                  "case when n = 8002 then '60123456000170' when n = 8003 then '11222333000262' else '11222333000181' end, "
                  "'33987654000100', case when n = 8007 then '11222333000181' end, 10 * n, "
                  "case when n = 8008 then localtimestamp - interval '40 days' else localtimestamp - interval '1 day' end, 'GRU', 'CNF', "
                  "case when n >= 8005 then 'S' else 'N' end from generate_series(8001, 8008) n;"
                  "update dbo.nota_despacho set rem_cod_cnpj_cpf = '33987654000100' where numero_nd = 8007;"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, cod_cnpj_cpf, sig_banco, data_vencimento) values "
                  "(1, 501, 'C', '11222333000181', 'BB', '2027-02-10'), (1, 502, 'C', '60123456000170', 'BB', '2027-02-10'),"
                  "(1, 503, 'C', '11222333000262', 'BB', '2027-02-10');"
                  "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values "
                  "(1, 501, 1, 8001), (1, 502, 1, 8002), (1, 503, 1, 8003), (1, 501, 1, 8004);"
                  "update dbo.nota_despacho n set ext_cod_fatura = i.num_fat, cod_grupoempresa_fat = 1 from dbo.faturaitem i "
                  "where i.num_nd = n.numero_nd;");
    }
    // PATH belongs to the whole process, so without this the next tests would still look for
    // programs in the recording script's folder.
    void TearDown() override
    {
        qputenv("PATH", path);
        ServicoWebTest::TearDown();
    }
    void destinatarios(const QString& tela, const QString& secao, const QString& lista)
    {
        main().execute(QStringLiteral("insert into dbo.configemail (dsform, cdsessao, emaillist) values (:f, :s, :l)"), {tela, secao, lista});
    }
    // No recording means that no mail was sent and gives an empty list. Empty lines are dropped,
    // which removes the end of the last line but would also swallow an empty argument and shift
    // the positions after it.
    QStringList email()
    {
        QFile f(pasta.filePath(QStringLiteral("email")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The first column of the data rows of a workbook written by a screen (row 1 is its title).
    static QStringList coluna(const QString& arquivo, int c)
    {
        const korv::office::Planilha planilha = korv::office::LePlanilha(arquivo);
        QStringList valores;
        // Starting at row 1 skips the titles, so a workbook without data rows gives an empty list.
        for (int l = 1; l < planilha.linhas(); ++l)
            valores << planilha.celula(l, c).comoTexto();
        return valores;
    }
    // A template asks only for the members Edt_Fatura1, Edt_Fatura2 and Imprimir, so the screens
    // need no common base class for it. The range is typed and the button clicked as a user would,
    // which leaves the work to the screen's own handlers.
    template <class Tela>
    void envia(Tela& tela, const QString& de, const QString& ate)
    {
        user::typeText(tela.Edt_Fatura1, de);
        user::typeText(tela.Edt_Fatura2, ate);
        user::click(tela.Imprimir);
    }
    QVariant valor(const QString& sql) { return main().queryValue(sql); }
    QByteArray path;
};

// Both branches of the company match here: 501 comes twice because it holds notes 8001 and 8004,
// 503 comes once from the second branch, and 502 falls out although its number lies in the range.
TEST_F(EnvioArquivosClienteTest, AWebReportCustomerGetsOnlyItsOwnInvoicesOfTheRange)
{
    destinatarios(QStringLiteral("FRelFatura_Prolan"), QStringLiteral("ImprimirClick"), QStringLiteral("fiscal@prolan.test"));
    destinatarios(QStringLiteral("TI"), QStringLiteral("Gerencia"), QStringLiteral("ti@korvelta.test"));
    hook.answerMessageContaining(QStringLiteral("logado à Internet"), QMessageBox::Ok);
    TFRelFatura_Prolan tela;
    tela.show();
    envia(tela, QStringLiteral("501"), QStringLiteral("503"));
    ASSERT_FALSE(tela.UltimoArquivo.isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(coluna(tela.UltimoArquivo, 0), (QStringList{QStringLiteral("501"), QStringLiteral("501"), QStringLiteral("503")}))
        << "invoice 502 is of another customer";
    // The whole argument list is compared, so order counts: the options with their values come
    // first, the workbook follows the attach option and the addressee stands alone at the end.
    EXPECT_EQ(email(), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Arquivo de Faturas"),
                                    QStringLiteral("--body"), QStringLiteral("Segue em anexo o arquivo de faturas."),
                                    QStringLiteral("--cc"), QStringLiteral("ti@korvelta.test"), QStringLiteral("--attach"),
                                    tela.UltimoArquivo, QStringLiteral("fiscal@prolan.test")}));
    EXPECT_TRUE(tela.Edt_Fatura1->text().isEmpty());
    EXPECT_TRUE(tela.Edt_Fatura2->text().isEmpty());
}

TEST_F(EnvioArquivosClienteTest, RecipientsOfAWebReportCustomer)
{
    struct Caso {
        const char* nome;
        bool para, copia;
        QStringList fim;  // the end of the mail's arguments, or the message when nothing is sent
    } casos[] = {
        {"the copy list alone", false, true, {QStringLiteral("--cc"), QStringLiteral("ti@korvelta.test"), QStringLiteral("--attach")}},
        {"neither list", false, false, {QStringLiteral("É necessário informar o destinatário do e-mail!")}},
    };
    for (const Caso& caso : casos) {
        // Each case starts from no lists, no recording and no messages; the last matters because
        // the whole message list is compared below.
        runScript("delete from dbo.configemail where cdsessao in ('ImprimirClick', 'Gerencia');");
        QFile::remove(pasta.filePath(QStringLiteral("email")));
        if (caso.copia)
            destinatarios(QStringLiteral("TI"), QStringLiteral("Gerencia"), QStringLiteral("ti@korvelta.test"));
        hook.clear();
        TFRelFatura_Noritsu tela;
        envia(tela, QStringLiteral("501"), QStringLiteral("501"));
        // Checked in both cases: the workbook is written even when there is nobody to mail it to.
        EXPECT_EQ(coluna(tela.UltimoArquivo, 5), (QStringList{QStringLiteral("8001"), QStringLiteral("8004")}))
            << caso.nome << ": the NDs of the one invoice";
        // Positions 0 to 4 are the utf8 switch, the subject with its text and the body with its
        // text, so the three taken from position 5 are the copy option, its address and the attach
        // option.
        if (caso.copia)
            EXPECT_EQ(email().mid(5, 3), caso.fim) << caso.nome;
        else
            EXPECT_EQ(hook.messages(), caso.fim) << caso.nome;
        EXPECT_TRUE(tela.Edt_Fatura1->text().isEmpty()) << caso.nome;
    }
}

// NCR is named by its whole tax id: the other branch of the same company stays out.
TEST_F(EnvioArquivosClienteTest, NcrTakesItsTaxIdAndIngenicoItsCourtesiesOfThePeriod)
{
    destinatarios(QStringLiteral("FRelFatura_NCR"), QStringLiteral("ImprimirClick"), QStringLiteral("a@ncr.test,b@ncr.test"));
    TFRelFatura_NCR ncr;
    envia(ncr, QStringLiteral("501"), QStringLiteral("503"));
    ASSERT_FALSE(ncr.UltimoArquivo.isEmpty()) << hook.messages().join('|').toStdString();
    // Only the two rows of 501 remain: 503 has the same first eight digits but another branch
    // number, and the match here is on all fourteen.
    EXPECT_EQ(coluna(ncr.UltimoArquivo, 0), (QStringList{QStringLiteral("501"), QStringLiteral("501")}));
    EXPECT_EQ(email().last(), QStringLiteral("b@ncr.test")) << "the list joined with ';' reaches the mail as two recipients";

    destinatarios(QStringLiteral("FRelCortesia_Ingenico"), QStringLiteral("ImprimirClick"), QStringLiteral("x@ingenico.test"));
    TFRelCortesia_Ingenico ingenico;
    user::click(ingenico.Imprimir);
    // Of the four courtesies, 8005 matches by its sender and 8007 by its third party alone; 8006
    // is cancelled, and 8008, at 40 days, is older than the period.
    EXPECT_EQ(coluna(ingenico.UltimoArquivo, 1), (QStringList{QStringLiteral("8005"), QStringLiteral("8007")}))
        << "the courtesies of a sender and of a third party of the root; not the cancelled one, nor one outside the period";
    EXPECT_TRUE(email().contains(QStringLiteral("Arquivo de Nds Cortesia")));
    EXPECT_EQ(ingenico.DataFim->date(), QDate::currentDate()) << "the dates stay";
}

TEST_F(EnvioArquivosClienteTest, BullSpreadsheetIsQueuedWithTheConfiguredLists)
{
    EXPECT_EQ(TFRelFatura_Bull::LinhasPlanilha(1, 501, 503),
              (QStringList{QStringLiteral("DT_INI="), QStringLiteral("DT_FIM="), QStringLiteral("GRUPO=1"), QStringLiteral("FATURA_INI=501"),
                           QStringLiteral("FATURA_FIM=503"), QStringLiteral("head= "), QStringLiteral("template=PlanFatBull.xls"),
                           QStringLiteral("cell_cb=AA1"), QStringLiteral("cell_cs=A2"), QStringLiteral("idrelatorio=2404")}));
    destinatarios(QStringLiteral("FRelFatura_Bull"), QStringLiteral("ImprimirClick"), QStringLiteral("bull@bull.test"));
    destinatarios(QStringLiteral("FRelFatura_Bull"), QStringLiteral("ImprimirClick1"), QStringLiteral("copia@bull.test"));
    runScript("delete from dbo.tblsmtpmail_anexo; delete from dbo.tblsmtpmail;");
    TFRelFatura_Bull tela;
    EXPECT_EQ(tela.edtGrupo->text(), QStringLiteral("1"));
    envia(tela, QStringLiteral("501"), QStringLiteral("503"));
    ASSERT_TRUE(tela.UltimoArquivo.endsWith(QStringLiteral(".zip"))) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(tela.UltimoArquivo);
    // One row per note gives 501, 501 and 503 in rows 1 to 3, so the second branch counts here as
    // well.
    EXPECT_EQ(planilha.celula(1, 0).comoTexto(), QStringLiteral("501"));
    EXPECT_EQ(planilha.celula(3, 0).comoTexto(), QStringLiteral("503"));
    EXPECT_TRUE(planilha.celula(4, 0).vazia()) << "502 is another customer's";
    // The two sections fill different fields of the queued mail: ImprimirClick the addressee and
    // ImprimirClick1 the copy. The trailing % accepts whatever is stored after the address.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.tblsmtpmail where subject = 'Arquivo de Faturas' and recipient_to like 'bull@bull.test%' and recipient_cc like 'copia@bull.test%'")).toInt(), 1);
}

// Three invoices of a batch, three spreadsheets in "XLS"; the batch's pre-invoice flag stored.
TEST_F(EnvioArquivosClienteTest, EmbratelBatchGetsOneSpreadsheetPerInvoice)
{
    // All three invoices are given to one customer and put in batch 77, so the batch has a single
    // payer.
    runScript("update dbo.fatura set cod_cnpj_cpf = '11222333000181';"
              "insert into dbo.fatura_cc (id_faturacc) values (77);"
              "insert into dbo.fatura_cc_item (id_faturacc, cod_grupoempresafat, numero_fat) values (77, 1, 501), (77, 1, 502), (77, 1, 503);");
    TFGerarPlanilhasFreteEmbratel tela;
    tela.show();
    user::typeText(tela.edtIdCC, QStringLiteral("77"));
    user::click(tela.btnExibirFaturas);
    ASSERT_EQ(tela.DBGrid1->dataset()->recordCount(), 3);
    EXPECT_TRUE(tela.bntExcluirNDs->isEnabled());
    user::click(tela.btnGerarPlanilhas);
    const QDir xls(pasta.filePath(QStringLiteral("XLS")));
    EXPECT_EQ(xls.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("501.xlsx"), QStringLiteral("502.xlsx"), QStringLiteral("503.xlsx")}))
        << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = korv::office::LePlanilha(xls.filePath(QStringLiteral("501.xlsx")));
    // Cells count from zero: the title is in A2 and the notes of 501 start at C7, with 8001 and
    // then 8004 below it.
    EXPECT_EQ(planilha.celula(1, 0).texto, QStringLiteral("Planilha de Fretes Embratel"));
    EXPECT_EQ(planilha.celula(6, 2).comoTexto(), QStringLiteral("8001"));
    EXPECT_EQ(planilha.celula(7, 2).comoTexto(), QStringLiteral("8004"));

    tela.ckPrefatura->setChecked(true);
    hook.answerMessageContaining(QStringLiteral("Processo concluído!"), QMessageBox::Ok);
    user::click(tela.btnSalvar);
    // string_agg skips nulls, so an invoice left without the flag would shorten the text; three
    // letters mean that all three were stored.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(pre_fatura, '') from dbo.fatura")).toString(), QStringLiteral("SSS"));

    hook.answerMessageContaining(QStringLiteral("Excluir ND's das Faturas?"), QMessageBox::Yes);
    hook.answerMessageContaining(QStringLiteral("excluídas"), QMessageBox::Ok);
    user::click(tela.bntExcluirNDs);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem")).toInt(), 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

// "Exportar Detalhes": the template from the web server, filled from A4 with every unbilled ND of
// the period (cancelled, invoiced and courtesy NDs stay out).
TEST_F(EnvioArquivosClienteTest, GeneralExportFillsTheTemplateFromA4)
{
    PastaRelatoriosWeb = QStringLiteral("relatorios/");
    QStringList abertas;
    // The opener is replaced by one that only records the path. It holds a reference to the local
    // list, so it must be cleared before the list goes out of scope.
    DefineAbridorPlanilha([&abertas](const QString& caminho) { abertas << caminho; });
    // Taking 8004 off its invoice leaves it as the one note to export: 8001 to 8003 are still
    // invoiced and 8005 to 8008 are courtesies.
    runScript("delete from dbo.faturaitem where num_nd = 8004;");
    TFRelNd_Nao_FaturadaCliente selecao;
    selecao.ExportaNaoFaturadasGeral();
    DefineAbridorPlanilha({});
    ASSERT_EQ(abertas.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = korv::office::LePlanilha(abertas.first());
    EXPECT_EQ(planilha.celula(2, 1).texto, QStringLiteral("ND")) << "the template's titles stay above A4";
    // Counted from zero, row 3 and column 1 are B4, the first row under the titles; the blank B5
    // shows that no second note was written.
    EXPECT_EQ(planilha.celula(3, 1).comoTexto(), QStringLiteral("8004"));
    EXPECT_TRUE(planilha.celula(4, 1).vazia());
}

// A report service without the template says so and opens nothing.
TEST_F(EnvioArquivosClienteTest, GeneralExportWithoutTemplateSaysSo)
{
    PastaRelatoriosWeb = QStringLiteral("SisRel45/");
    QStringList abertas;
    DefineAbridorPlanilha([&abertas](const QString& caminho) { abertas << caminho; });
    TFRelNd_Nao_FaturadaCliente selecao;
    selecao.DataIni->setDate(selecao.DataIni->date().addDays(-1));  // not the period the 30-second guard holds
    selecao.ExportaNaoFaturadasGeral();
    DefineAbridorPlanilha({});
    EXPECT_TRUE(abertas.isEmpty());
    EXPECT_TRUE(hook.messages().join('|').contains(
        QStringLiteral("Não foi possível obter o modelo da planilha NDsNaoFaturadasGeral.xlsx no servidor de relatórios.")))
        << hook.messages().join('|').toStdString();
}

}  // namespace
