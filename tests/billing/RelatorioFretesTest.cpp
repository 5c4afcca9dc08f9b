// "Relatório de Fretes" and the analytic invoice spreadsheet against the stand-in report server:
// the clerk's path of two invoices of one payer into the workbook from row 6, the invoice list's
// rules, the filters without a list, the mail, and the catalogued spreadsheet's values by right.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UPlanilha.h"
#include "billing/relatorios/URelAnalitico_Fatura.h"
#include "billing/relatorios/URelAnalitico_Fatura2.h"
#include "billing/relatorios/URelFaturaMtel.h"
#include "billing/relatorios/URelFrete.h"
#include "platform/office/Planilha.h"
#include <QInputDialog>
#include "platform/ui/UserActions.h"
#include "tests/web/ServicoWebTeste.h"

namespace user = korv::ui::user;

namespace {

// Seeds three invoices and their four NDs before each test, so the expected counts and cells below
// follow from SetUp's rows. Acme's tax ids share the root 11222333 (0181 the head office, 0262 the
// branch) and the other party is 60123456000170. A screen that opens a workbook hands the path to
// the opener installed here, and the test reads the file back from planilhas.
class RelatorioFretesTest : public webtest::ServicoWebTest {
protected:
    // After the base set-up come the report folder and the opener, then the removal of rows left
    // by an earlier test, then the new rows. The closing update copies each faturaitem link onto
    // its ND, so both ways from an ND to its invoice agree.
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        PastaRelatoriosWeb = QStringLiteral("SisRel45/");
        // The lambda holds this fixture's address, so TearDown has to take it out again before the
        // fixture is destroyed.
        DefineAbridorPlanilha([this](const QString& caminho) { planilhas << caminho; });
        // Rows that belong to an invoice go before the invoices themselves. NDs are removed just
        // from 71000 to 71999, so a new test ND has to stay in that range. ANA's rights go too,
        // because one test first checks what she sees without the right it then grants.
        runScript("delete from dbo.fatura_cc; delete from dbo.faturaitem; delete from dbo.nota_fiscal_fatura; delete from dbo.fatura;"
                  "delete from dbo.nota_despacho where numero_nd between 71000 and 71999;"
                  "delete from dbo.acessonivel5menu where usuario = 'ANA';");
        // Invoices 10 (NDs 71010, 71011) and 11 (71012) of Acme, 12 (71013) of another payer.
        runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
                  "dest_cod_cnpj_cpf, rem_nome, dest_nome, valor_tot_frete_nd, data_emissao, cortesia, avista) values "
                  "(1, 71010, 'SAO', 'F', 'C', '11222333000181', '60123456000170', 'ACME', 'OUTRO', 80, '2026-01-05', 'N', 'N'),"
                  "(1, 71011, 'SAO', 'F', 'C', '11222333000181', '11222333000262', 'ACME', 'ACME FILIAL', 20, '2026-01-05', 'N', 'N'),"
                  "(1, 71012, 'SAO', 'F', 'C', '11222333000181', '60123456000170', 'ACME', 'OUTRO', 50, '2026-01-06', 'N', 'N'),"
                  "(1, 71013, 'SAO', 'F', 'C', '60123456000170', '11222333000181', 'OUTRO', 'ACME', 70, '2026-01-06', 'N', 'N');"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_emissao, data_vencimento, "
                  "tot_bruto, tot_liquido) values (1, 10, 'BB', '11222333000181', '2026-01-10', '2026-02-10', 100, 100), "
                  "(1, 11, 'BB', '11222333000181', '2026-01-20', '2026-02-20', 50, 50), "
                  "(1, 12, 'BB', '60123456000170', '2026-01-20', '2026-02-20', 70, 70);"
                  "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values "
                  "(1, 10, 1, 71010), (1, 10, 1, 71011), (1, 11, 1, 71012), (1, 12, 1, 71013);"
                  "update dbo.nota_despacho n set cod_grupoempresa_fat = i.cod_grupoempresa_fat, ext_cod_fatura = i.num_fat "
                  "from dbo.faturaitem i where i.cod_grupoempresa = n.cod_grupoempresa and i.num_nd = n.numero_nd;");
    }
    void TearDown() override
    {
        DefineAbridorPlanilha({});
        ServicoWebTest::TearDown();
    }
    // Types the period's digits from its first position, as a clerk who clicked at its start.
    static void digitaPeriodo(QLineEdit* edit, const QString& digitos)
    {
        edit->setFocus();
        edit->setCursorPosition(0);
        // Key_0 plus the digit's value gives the matching key, so '7' becomes Key_7 and the text
        // may hold digits only. The edit supplies the separators: 0101202631012026 shows as
        // 01/01/2026 à 31/01/2026.
        for (const QChar c : digitos)
            user::pressKey(edit, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
    }
    // Walks the cursor to its end and counts one per row; with the seeded data that is one row per
    // ND the filter selects.
    static int linhas(const FiltroFrete& filtro)
    {
        int n = 0;
        for (auto dados = TFRelFrete::Linhas(filtro); !dados->eof(); dados->next())
            ++n;
        return n;
    }
    // Paths given to the opener, in the order the workbooks were opened; an empty list means that
    // nothing was opened.
    QStringList planilhas;
};

// Builds the list 10, 11 through the invoice box, has 12 refused, then prints. The list must win
// over the typed period, and each ND of a listed invoice takes one row.
TEST_F(RelatorioFretesTest, DuasFaturasDeUmPagadorNaPlanilhaDaLinhaSeis)
{
    TFRelFrete tela;
    tela.show();
    user::typeText(tela.EdtFatura, QStringLiteral("10"));
    user::clearText(tela.EdtFatura);
    user::typeText(tela.EdtFatura, QStringLiteral("11"));
    user::clearText(tela.EdtFatura);
    user::typeText(tela.EdtFatura, QStringLiteral("10"));
    // Three numbers were typed, 10, 11 and 10 again, and two remain. It is an ASSERT because the
    // next line dereferences item(1).
    ASSERT_EQ(tela.lstFat->count(), 2) << "an invoice listed already adds nothing";
    EXPECT_EQ(tela.lstFat->item(1)->text(), QStringLiteral("11 - 11222333000181"));
    EXPECT_TRUE(hook.messages().isEmpty());
    user::clearText(tela.EdtFatura);
    user::typeText(tela.EdtFatura, QStringLiteral("12"));
    // Invoice 12 is billed to 60123456000170 while 10, the first in the list, is billed to
    // 11222333000181. The refusal names both numbers and leaves the list at two entries.
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("A fatura 12 não pertence ao mesmo pagador da fatura 10")});
    EXPECT_EQ(tela.lstFat->count(), 2);
    user::clearText(tela.EdtFatura);
    tela.EdtPagador->setText(QStringLiteral("11222333000181"));
    tela.Edt_Cliente->setText(QStringLiteral("ACME"));
    // The period is 01/01/2000 to 02/01/2000, when none of the seeded invoices was issued. Had it
    // been applied, the workbook would hold no rows.
    digitaPeriodo(tela.EdtPeriodo, QStringLiteral("0101200002012000"));
    user::click(tela.Imprimir);

    ASSERT_EQ(planilhas.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = korv::office::LePlanilha(planilhas.first());
    // Cell indexes count from zero, row first, so celula(5, 1) is row 6, column B on the sheet.
    EXPECT_TRUE(planilha.celula(0, 0).vazia());
    EXPECT_EQ(planilha.celula(1, 0).texto, QStringLiteral("Relatório de Fretes - ACME"));
    EXPECT_EQ(planilha.celula(5, 1).comoTexto(), QStringLiteral("10")) << "the listed invoices, not the period, filter";
    EXPECT_EQ(planilha.celula(5, 2).texto, QStringLiteral("1 - 71010"));
    // Invoice 10 fills rows 5 and 6 with NDs 71010 and 71011, so 71012 of invoice 11 lands on row
    // 7 and row 8 must be empty.
    EXPECT_EQ(planilha.celula(7, 2).texto, QStringLiteral("1 - 71012"));
    EXPECT_TRUE(planilha.celula(8, 1).vazia());
}

// Calls the row query directly with different filters, then the mail body and the address parser,
// and last the checks the screen makes before printing.
TEST_F(RelatorioFretesTest, FiltrosSemListaERegrasDaTela)
{
    // One single day as both ends of the period, so a match proves that the two ends are included.
    const auto periodo = std::make_optional(std::make_pair(QDate(2026, 1, 10), QDate(2026, 1, 10)));
    EXPECT_EQ(linhas({.pagador = QStringLiteral("11222333000181")}), 3);
    EXPECT_EQ(linhas({.periodo = periodo, .pagador = QStringLiteral("11222333000181")}), 2) << "invoice 10 issued that day";
    // 71010 and 71012 go to this recipient. Acme's third ND, 71011, goes to its own branch and
    // drops out.
    EXPECT_EQ(linhas({.pagador = QStringLiteral("11222333000181"), .destinatario = QStringLiteral("60123456000170")}), 2);
    // No client has the payer id typed here, so it can match by its first eight digits alone. Of
    // Acme's three NDs just 71011 has a recipient with the root 11222333, the branch 0262, while
    // 71013 has the right recipient but another payer.
    EXPECT_EQ(linhas({.pagador = QStringLiteral("11222333999999"), .destinatario = QStringLiteral("11222333000181"), .porRaiz = true}),
              1)
        << "payer and recipient by root";

    // The repeated 112 is printed once, and 12 still gets its own line although its digits occur
    // inside 112.
    EXPECT_EQ(TFRelFrete::CorpoEmail({112, 112, 12}, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
              (QStringList{QStringLiteral("Relação de Fretes"), QString(),
                           QStringLiteral("O arquivo foi enviado em 02/01/2026 03:04:05, com as faturas:"), QString(),
                           QStringLiteral("112"), QStringLiteral("12"), QString(), QStringLiteral("Faturamento - Korvelta Cargas Aéreas Ltda")}));
    // One bad part voids the whole text: the last two cases start with a good address and still
    // give 0, not 1.
    const struct {
        const char* texto;
        int enderecos;
    } casos[] = {{"cliente@acme.com.br", 1}, {"a@b.com; c@d.com", 2}, {"sem arroba", 0}, {"a@b.com\nBcc: e@f.com", 0}, {"a@b.com x@y", 0}};
    // value_or turns a refusal into an empty list, so a refused text and a list without addresses
    // both count as 0 here.
    for (const auto& caso : casos)
        EXPECT_EQ(TFRelFrete::Destinatarios(QLatin1String(caso.texto)).value_or(QStringList{}).size(), caso.enderecos) << caso.texto;

    TFRelFrete tela;
    tela.show();
    // Nothing is filled in yet, which gives the first message; the second click has a recipient
    // and a period but no payer and gives the other.
    user::click(tela.Imprimir);
    tela.EdtDest->setText(QStringLiteral("60123456000170"));
    digitaPeriodo(tela.EdtPeriodo, QStringLiteral("0101202631012026"));
    ASSERT_EQ(tela.EdtPeriodo->text(), QStringLiteral("01/01/2026 à 31/01/2026"));
    user::click(tela.Imprimir);
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("É necessário informar ao menos um critério!"),
                                            QStringLiteral("É necessário o pagador!")}));
}

// With the mail box checked, the same print asks for an address and queues a mail row instead of
// calling the opener.
TEST_F(RelatorioFretesTest, PlanilhaPorEmail)
{
    TFRelFrete tela;
    tela.show();
    user::typeText(tela.EdtFatura, QStringLiteral("10"));
    tela.cbMail->setChecked(true);
    // The answer has to be registered before the click, because the click itself brings up the
    // input box and needs it closed to go on.
    hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& caixa) {
        // The cast is unchecked and relies on the dialog named InputBox being a QInputDialog.
        static_cast<QInputDialog&>(caixa).setTextValue(QStringLiteral("cliente@acme.com.br"));
        return int(QDialog::Accepted);
    });
    user::click(tela.Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Email enviado com sucesso!")});
    EXPECT_TRUE(planilhas.isEmpty()) << "mailed, not opened";
    EXPECT_EQ(main().queryValue(QStringLiteral("select count(*) from dbo.tblsmtpmail where subject = 'Rel.Fretes' and recipientaddress like '%cliente@acme.com.br%'"))
                  .toInt(),
              1);
}

// The analytic spreadsheet through the report service: values for a user without the right,
// none for one with it.
TEST_F(RelatorioFretesTest, PlanilhaAnaliticaPeloServico)
{
    TFRelAnalitico_Fatura tela;
    tela.show();
    user::typeText(tela.Edt_Fatura1, QStringLiteral("10"));
    user::typeText(tela.Edt_Fatura2, QStringLiteral("11"));
    tela.cbx_Excel->setChecked(true);
    user::click(tela.Imprimir);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 1).comoTexto(), QStringLiteral("10"));
    // Row 0 already holds data: column 1 is the invoice and column 20 the freight, 80 for ND
    // 71010.
    EXPECT_EQ(planilha.celula(0, 20).comoTexto(), QStringLiteral("80"));

    // The right is granted while the screen stays open, so the second print shows that it is
    // looked up for each print and not once when the screen opens.
    runScript("insert into dbo.acessonivel5menu values (1, 'ANA', 'OPERACIONAL', 'Faturamento', 'Relatórios de Faturamento', "
              "'Relatório Analítico de Faturas', 'Não Visualiza Valores', 'S')");
    user::click(tela.Imprimir);
    ASSERT_EQ(abertos.size(), 2) << hook.messages().join('|').toStdString();
    planilha = planilhaDoZip(abertos.last());
    EXPECT_EQ(planilha.celula(0, 1).comoTexto(), QStringLiteral("10"));
    // The row itself is still there, with invoice 10 in column 1; just the value cell is left
    // empty.
    EXPECT_TRUE(planilha.celula(0, 20).vazia());
    EXPECT_TRUE(tela.Imprimir->isEnabled());
}

// The MTel spreadsheet holds only MTel's invoices of the range and goes by mail; with one
// invoice box empty nothing happens.
TEST_F(RelatorioFretesTest, PlanilhaMtelSoComAsFaturasDaMtel)
{
    // The insert is skipped when the screen already has a configured mail list, so repeated runs
    // do not pile up rows.
    runScript("insert into dbo.configemail (dsform, cdsessao, emaillist) select 'FRelFaturaMtel', 'ImprimirClick', 'faturas@mtel.com.br' "
              "where not exists (select 1 from dbo.configemail where dsform = 'FRelFaturaMtel' and cdsessao = 'ImprimirClick')");
    hook.answerMessageContaining(QStringLiteral("logado à Internet"), QMessageBox::Ok);
    TFRelFaturaMtel tela;
    tela.show();
    EXPECT_TRUE(tela.EdtGrupo->isReadOnly());
    EXPECT_EQ(tela.EdtGrupo->text(), QStringLiteral("1"));
    user::typeText(tela.Edt_Fatura1, QStringLiteral("10"));
    user::click(tela.Btn_Enviar);
    // The status bar is the sign that something was sent: it stays empty with one box filled and
    // changes after the second click.
    EXPECT_TRUE(tela.StatusBar1->currentMessage().isEmpty()) << "one box empty: nothing";
    user::typeText(tela.Edt_Fatura2, QStringLiteral("12"));
    user::click(tela.Btn_Enviar);
    EXPECT_EQ(tela.StatusBar1->currentMessage(), QStringLiteral("Enviado. Ok...!!!")) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(tela.Edt_Fatura1->text().isEmpty());
    // Newest first and one row, so a mail left in the queue by an earlier run is not the one
    // examined.
    const QByteArray anexo = main().queryValue(QStringLiteral("select a.anexo from dbo.tblsmtpmail m join dbo.tblsmtpmail_anexo a "
                                                              "on a.id_mail = m.seq where m.subject = 'Arquivo de Faturas' "
                                                              "and m.recipientaddress like '%faturas@mtel.com.br%' order by m.seq desc limit 1"))
                                 .toByteArray();
    ASSERT_FALSE(anexo.isEmpty());
    QFile zip(pasta.filePath(QStringLiteral("mtel.zip")));
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write(anexo);
    // Closing flushes the buffered bytes; the zip is opened again by name on the next line and
    // would otherwise be incomplete.
    zip.close();
    const korv::office::Planilha planilha = planilhaDoZip(zip.fileName());
    // The range 10 to 12 covers three invoices, but just 12 is billed to 60123456000170, so it
    // stands alone on row 4.
    EXPECT_EQ(planilha.celula(4, 1).comoTexto(), QStringLiteral("12"));
    EXPECT_TRUE(planilha.celula(5, 1).vazia()) << "only MTel's invoice of the range";
}

// The production spreadsheet with only "Baixados" and two clients: the lists travel as typed
// values and the rows follow them; a column the view lacks is refused by the server.
TEST_F(RelatorioFretesTest, GerenciamentoProducaoListasTipadas)
{
    // Invoice 11 keeps the status it was inserted with, so it must be missing from a report of
    // settled invoices.
    runScript("update dbo.fatura set status_pcbi = 'B' where numero_fat in (10, 12)");
    TFRelAnalitico_Fatura2 tela;
    tela.show();
    // The order list must hold exactly 12 entries, because row 11 is used below as the last one.
    ASSERT_EQ(tela.lbx_OrderBy->count(), 12);
    EXPECT_EQ(tela.cbx_empresa->currentText(), QStringLiteral("TODAS (Empresa)"));
    tela.DataInicio->setDate(QDate(2026, 1, 1));
    tela.DataFim->setDate(QDate(2026, 1, 31));
    // With these four unchecked, CK_Baixa is the one status left, and the list sent is
    // {"BAIXADA"}.
    for (QCheckBox* caixa : {tela.CK_Pendente, tela.CK_Protesto, tela.CK_Inadimplente, tela.Ck_Cancelado})
        caixa->setChecked(false);
    user::typeText(tela.Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    user::clearText(tela.Edt_Cnpj_Cpf);
    user::typeText(tela.Edt_Cnpj_Cpf, QStringLiteral("60123456000170"));
    user::clearText(tela.Edt_Cnpj_Cpf);
    ASSERT_EQ(tela.lbx_clientes->count(), 2);
    tela.lbx_OrderBy->setCurrentRow(11);
    user::click(tela.btn_desce);
    EXPECT_EQ(tela.lbx_OrderBy->currentRow(), -1) << "the last column stays and the selection goes";
    const QStringList linhas = tela.LinhasPlanilha();
    EXPECT_TRUE(linhas.contains(QStringLiteral("@pcbi={\"BAIXADA\"}")));
    // Clients travel as the eight-digit root, so 11222333000181 becomes 11222333, and each value
    // is quoted inside the braces.
    EXPECT_TRUE(linhas.contains(QStringLiteral("@cnpj_cpf={\"11222333\",\"60123456\"}")));
    user::click(tela.Imprimir);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(4, 1).comoTexto(), QStringLiteral("10"));
    EXPECT_EQ(planilha.celula(5, 1).comoTexto(), QStringLiteral("12"));
    EXPECT_TRUE(planilha.celula(6, 1).vazia()) << "11 is pending";

    // The escaped quote keeps the second element one single name, which matches no column. The
    // server must raise an error and not return a count.
    EXPECT_ANY_THROW(main().queryValue(QStringLiteral(
        "select count(*) from dbo.stored_rel_gerenciamentoproducaofat('E', '2026-01-01', '2026-01-31', '', '', "
        "'{BAIXADA}', '{\"Fatura\",\"Fatura\\\" desc; select 1 --\"}', '{}')")));
    // Unchecking the last status leaves none, and the print is refused as a missing required
    // field.
    tela.CK_Baixa->setChecked(false);
    user::click(tela.Imprimir);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
}

}  // namespace
