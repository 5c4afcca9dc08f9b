// The billing reports selected by period, client or destination: the rows each request selects
// from the fixed views, and the screens' own checks of what is typed.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "billing/relatorios/URelFaturaFiscal.h"
#include "billing/relatorios/URelFatura_Cliente.h"
#include "billing/relatorios/URelFaturamento_Emergencias.h"
#include "billing/relatorios/URelGraficoNCR.h"
#include "billing/relatorios/URelNd_Nao_Faturada.h"
#include "billing/relatorios/URelPreFatEpson.h"
#include "platform/office/Planilha.h"
#include "billing/relatorios/URelPreemissao.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;
using reporttest::textoDoPdf;

namespace {

// Each test inserts the NDs it needs with nd(), lets a screen build its request, and compares the
// numbers that nds() reads from the rendered PDF. A result therefore covers the screen's
// parameters, the view's selection and the printed order together. Preview dialogs are answered
// for all tests in SetUp.
class RelatoriosPeriodoTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Service invoice 79050 goes first, so that its invoice can go as well. Invoices still
        // referred to by another service invoice are kept, which is why nd() inserts with on
        // conflict do nothing.
        runScript("delete from dbo.faturaitem; delete from dbo.nota_fiscal_fatura; delete from dbo.nota_fiscal where num_nf = 79050;"
                  "delete from dbo.fatura where not exists (select 1 from dbo.nota_fiscal n where n.num_fat = numero_fat "
                  "and n.cod_grupoempresa_fat = cod_grupoempresa);"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;");
        hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), QDialog::Accepted);
    }
    // The ND and invoice numbers of 5 digits from 70000 the report printed, in its order.
    QStringList nds(const PedidoRelatorioFaturamento& pedido)
    {
        // Takes the same route as a real print, from request to report to data to PDF. r.pdf is
        // overwritten by every call, and its text is read before the next one.
        korv::report::Relatorio relatorio = TTelaRelatorioFaturamento::MontaRelatorio(pedido);
        relatorio.prepara(main());
        const QString pdf = pasta.filePath(QStringLiteral("r.pdf"));
        korv::report::GravaPdf(relatorio, pdf);
        QStringList achadas;
        // The word boundaries demand exactly five digits starting with 7, so invoice 10, a tax id
        // or a longer number is not picked up. Test numbers meant to be found must lie from 70000
        // to 79999.
        static const QRegularExpression nd(QStringLiteral("\\b7[0-9]{4}\\b"));
        for (auto m = nd.globalMatch(textoDoPdf(pdf)); m.hasNext();)
            achadas << m.next().captured();
        return achadas;
    }
    // ND `nd` of group 1 issued on `emissao`; with `fatura` billed on invoice `fatura` of group
    // 1 issued on `emissao` and due 30 days later, of payer `pagador`.
    static void nd(int nd, const char* emissao, int fatura = 0, const char* pagador = "11222333000181", const char* extra = "")
    {
        // Without an invoice number no invoice is created, and the ND below gets null as
        // ext_cod_fatura.
        if (fatura > 0)
            runScript(QStringLiteral("insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_emissao, "
                                     "data_vencimento, tot_bruto, tot_liquido) values (1, %1, 'BB', '%2', '%3', "
                                     "timestamp '%3' + interval '30 days', 100, 100) on conflict do nothing")
                          .arg(fatura)
                          .arg(QLatin1String(pagador), QLatin1String(emissao)));
        // The payer is the sender of a CIF shipment and the recipient is 60123456000170, from GRU
        // to CNF, worth 100. A test that needs something else changes it through extra.
        runScript(QStringLiteral("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, "
                                 "rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea, "
                                 "cortesia, preemissao, cod_grupoempresa_fat, ext_cod_fatura) values (1, %1, 'SAO', 'F', 'C', '%3', "
                                 "'60123456000170', 100, '%2', 'GRU', 'CNF', 'N', 'N', 1, %4)")
                      .arg(nd)
                      .arg(QLatin1String(emissao), QLatin1String(pagador), fatura > 0 ? QString::number(fatura) : QStringLiteral("null")));
        // extra is the body of an SQL set clause, such as cortesia = 'S', applied after the insert
        // so that it can override the default values.
        if (*extra)
            runScript(QStringLiteral("update dbo.nota_despacho set %1 where numero_nd = %2").arg(QLatin1String(extra)).arg(nd));
    }
    // Holds r.pdf and the other files a test writes; it is removed with the fixture.
    QTemporaryDir pasta;
};

// Invoicing per client: the period by issue or due date, the payer's root, the invoice list
// (a range typed twice lists each number once).
TEST_F(RelatoriosPeriodoTest, FaturaPorClientePeriodoRaizELista)
{
    // The first and last issue dates are also the period's ends, 10/01 and 25/01, so finding 70010
    // and 70012 proves that both days are included.
    nd(70010, "2026-01-10", 10);
    nd(70011, "2026-01-20", 11, "11222333000262");
    nd(70012, "2026-01-25", 12, "60123456000170");
    nd(70013, "2026-01-25");  // not invoiced
    TFRelFatura_Cliente tela;
    tela.show();
    tela.DataInicio->setDate(QDate(2026, 1, 10));
    tela.DataFim->setDate(QDate(2026, 1, 25));
    user::click(tela.Imprimir);
    ASSERT_EQ(tela.Pedidos.size(), 1);
    EXPECT_EQ(nds(tela.Pedidos.last()), (QStringList{QStringLiteral("70010"), QStringLiteral("70011"), QStringLiteral("70012")}))
        << "neither client nor list: every invoiced ND of the period";

    tela.Radio_FaturaVencimento->setChecked(true);
    user::click(tela.Imprimir);
    // Invoices fall due 30 days after issue. The earliest, 10, is due on 09/02/2026, after the
    // period's last day.
    EXPECT_EQ(nds(tela.Pedidos.last()), QStringList{}) << "none falls due in the period";

    tela.Radio_FaturaEmissao->setChecked(true);
    user::typeText(tela.Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    EXPECT_FALSE(tela.Ed_NomeCliente->text().isEmpty());
    user::click(tela.Imprimir);
    // The head office's id was typed, yet 70011 of branch 0262 is found as well, while 70012 of
    // the other payer drops out.
    EXPECT_EQ(nds(tela.Pedidos.last()), (QStringList{QStringLiteral("70010"), QStringLiteral("70011")})) << "head office and branch";

    // Adds the range 10 to 12 twice; the second round must find all three numbers listed and add
    // none.
    for (int vez = 0; vez < 2; ++vez) {
        user::clearText(tela.EdtFatura);
        user::clearText(tela.EdtFatura1);
        user::typeText(tela.EdtFatura, QStringLiteral("10"));
        user::typeText(tela.EdtFatura1, QStringLiteral("12"));
        user::click(tela.Executar);
    }
    EXPECT_EQ(tela.Faturas(), (QList<int>{10, 11, 12}));
    // The first box ends up holding the range's last number, so the second round has to clear it
    // before typing 10.
    EXPECT_EQ(tela.EdtFatura->text(), QStringLiteral("12"));
    EXPECT_TRUE(hook.messages().isEmpty());
    // Row 2 is invoice 12, and the Delete key takes it off the list.
    tela.lstFatura->setCurrentRow(2);
    user::pressKey(tela.lstFatura, Qt::Key_Delete);
    user::click(tela.Imprimir);
    EXPECT_EQ(nds(tela.Pedidos.last()), (QStringList{QStringLiteral("70010"), QStringLiteral("70011")}));
    user::clearText(tela.Edt_Cnpj_Cpf);
    user::click(tela.Imprimir);
    // With the client box empty the list alone decides. 70012 lies in the period and would come
    // back if the list were ignored.
    EXPECT_EQ(nds(tela.Pedidos.last()), (QStringList{QStringLiteral("70010"), QStringLiteral("70011")})) << "only the listed invoices";

    QList<int> lista;
    // The range would expand to almost a billion numbers. It is refused as a whole, and the
    // caller's list stays as it was.
    EXPECT_FALSE(TFRelFatura_Cliente::AcrescentaFaixa(lista, QStringLiteral("1"), QStringLiteral("999999999")))
        << "a range too long to list is refused";
    EXPECT_TRUE(lista.isEmpty());
}

// The fiscal report's checks and request: the company groups, the typed period, the payer
// exactly or by its root, and the formulas.
TEST_F(RelatoriosPeriodoTest, FaturaFiscalFiltros)
{
    TFRelFaturaFiscal tela;
    // Fills the three boxes and returns the screen's request, so each case below is one call.
    // Checkboxes and the payer are not touched and keep their state from one call to the next.
    const auto filtro = [&tela](const char* grupo, const char* grupoNf, const char* periodo) {
        tela.DbEdt_CodGrpEmpresa->setText(QLatin1String(grupo));
        tela.EdtNF->setText(QLatin1String(grupoNf));
        tela.EdtPeriodo->setText(QString::fromUtf8(periodo));
        return tela.Filtro();
    };
    // An empty recusa means accepted. The second case has valid dates in the wrong order, the
    // third names 31 February, and the fourth is too short to hold two dates; the last shows that
    // the service invoice's group alone is enough.
    const struct {
        const char *grupo, *grupoNf, *periodo, *recusa;
    } casos[] = {
        {"", "", "01012024 31012024", "Informe o Grupo Empresa da faruta ou o Grupo Empresa da NF!"},
        {"1", "", "01022024 31012024", "Data final menor do que a data inicial ! Favor conferir..."},
        {"1", "", "31022024 31032024", "Período inválido! Informe as datas inicial e final (dd/mm/aaaa)."},
        {"1", "", "0101", "Período inválido! Informe as datas inicial e final (dd/mm/aaaa)."},
        {"", "1", "01012024 31012024", ""},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(filtro(caso.grupo, caso.grupoNf, caso.periodo).recusa, QString::fromUtf8(caso.recusa)) << caso.periodo;

    const FiltroFaturaFiscal soNf = filtro("", "1", "01012024 31012024");
    // Just the service invoice's group was given, so Grupo stays empty in the heading.
    EXPECT_EQ(soNf.formulas, (QStringList{QStringLiteral("Grupo="), QStringLiteral("Periodo=Período de 01/01/2024 à 31/01/2024"),
                                          QStringLiteral("Remetente==Pagador : Todos")}));

    // Invoices 70050 (with service invoice 79050), 70051 of the branch, 70052 cancelled, 70053
    // issued the day after the period.
    nd(50, "2024-01-31 23:59:59", 70050);
    // The NDs of this test are numbered 50 to 53 and escape the pattern in nds(), so the results
    // hold invoice and service invoice numbers alone.
    nd(51, "2024-01-15", 70051, "11222333000262");
    nd(52, "2024-01-15", 70052, "11222333000181", "status = 'E'");
    nd(53, "2024-02-01", 70053);
    // Cancels invoice 70052 and ties service invoice 79050 to 70050. The operation and service
    // codes are the lowest on file, so the insert depends on no particular code.
    runScript("update dbo.fatura set status_pcbi = 'C' where numero_fat = 70052;"
              "insert into dbo.nota_fiscal (num_nf, cod_grupoempresa, cnpj, condpagto, natuoper, prestserv, vlrtot_nf, num_fat, "
              "cod_grupoempresa_fat) values (79050, 1, '11222333000181', 'A VISTA', (select min(codigo) from dbo.nota_fiscal_natoperacao), "
              "(select min(codigo) from dbo.nota_fiscal_servico), 100, 70050, 1)");
    // Only the parameters are taken from the screen's request; the report name is set here.
    const auto impressas = [&](const FiltroFaturaFiscal& f) {
        return nds({.relatorio = QStringLiteral("Relatorio_Faturamento_Fiscal"), .parametros = f.parametros}).join(QLatin1Char(','));
    };
    // 70051 was issued on 15/01 and comes before 70050, issued in the last second of 31/01 and
    // still inside the period. 79050 is printed along with its invoice.
    EXPECT_EQ(impressas(filtro("1", "", "01012024 31012024")), QStringLiteral("70051,70050,79050"));
    tela.CbFiscal->setChecked(true);
    EXPECT_EQ(impressas(filtro("", "1", "01012024 31012024")), QStringLiteral("70050,79050")) << "only with a service invoice";
    tela.CbFiscal->setChecked(false);
    tela.EdtCgc->setText(QStringLiteral("11222333000181"));
    // Parameter 3 carries the exact tax id and parameter 4 the root. The checkbox decides which is
    // filled, and below the exact one turns null.
    EXPECT_EQ(filtro("1", "", "01012024 31012024").parametros.value(3).second.toString(), QStringLiteral("11222333000181"));
    tela.cbCnpj->setChecked(true);
    const FiltroFaturaFiscal raiz = filtro("1", "", "01012024 31012024");
    EXPECT_TRUE(raiz.parametros.value(3).second.isNull());
    EXPECT_EQ(raiz.parametros.value(4).second.toString(), QStringLiteral("11222333"));
    // By root the branch's invoice 70051 is back; with the exact id, two lines below, it is gone.
    EXPECT_EQ(impressas(raiz), QStringLiteral("70051,70050,79050"));
    tela.cbCnpj->setChecked(false);
    EXPECT_EQ(impressas(filtro("1", "", "01012024 31012024")), QStringLiteral("70050,79050")) << "the payer exactly";
}

// Pre-issued NDs: from 2002 on, not invoiced, not courtesy, not cancelled; up to the limit date
// and for the listed destinations; an unknown airport code is refused.
TEST_F(RelatoriosPeriodoTest, NdsPreEmitidas)
{
    // Each ND breaks one rule. 70030 stands on the first accepted day and 70031 one day before it;
    // 70032 is invoiced, 70033 courtesy, 70034 cancelled, and 70036 not pre-issued. 70035 passes
    // and differs in its destination, GRU.
    nd(70030, "2002-01-01", 0, "11222333000181", "preemissao = 'S'");
    nd(70031, "2001-12-31", 0, "11222333000181", "preemissao = 'S'");
    nd(70032, "2010-05-05", 32, "11222333000181", "preemissao = 'S'");
    nd(70033, "2010-05-05", 0, "11222333000181", "preemissao = 'S', cortesia = 'S'");
    nd(70034, "2010-05-05", 0, "11222333000181", "preemissao = 'S', status = 'C'");
    nd(70035, "2010-05-06", 0, "11222333000181", "preemissao = 'S', dest_siglaaerea = 'GRU'");
    nd(70036, "2010-05-06", 0);
    TFRelPreemissao tela;
    tela.show();
    user::click(tela.Imprimir);
    // With no limit date and no destination, every ND that meets the fixed rules is printed.
    EXPECT_EQ(nds(tela.Pedidos.last()), (QStringList{QStringLiteral("70030"), QStringLiteral("70035")}));

    user::typeText(tela.EdtDestino, QStringLiteral("zzz"), false);
    user::pressKey(tela.EdtDestino, Qt::Key_Return);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Sigla Aérea não Existe.")});
    // Typed in lower case and entered twice, the code is found and listed once.
    for (int vez = 0; vez < 2; ++vez) {
        user::typeText(tela.EdtDestino, QStringLiteral("cnf"), false);
        user::pressKey(tela.EdtDestino, Qt::Key_Return);
    }
    EXPECT_EQ(tela.lstdestino->count(), 1);
    user::click(tela.Imprimir);
    // 70030 goes to CNF, nd()'s default destination; 70035 goes to GRU and is left out.
    EXPECT_EQ(nds(tela.Pedidos.last()), QStringList{QStringLiteral("70030")});

    // The destinations are emptied so that the limit date acts alone. At 05/05/2010 it excludes
    // 70035, issued one day later.
    tela.lstdestino->clear();
    user::typeText(tela.EdtAte, QStringLiteral("05052010"));
    user::click(tela.Imprimir);
    EXPECT_EQ(nds(tela.Pedidos.last()), QStringList{QStringLiteral("70030")});
}

// Emergency charges by the client's root on either side; an empty tax id selects nothing. The
// NCR chart takes the configured customer's NDs.
TEST_F(RelatoriosPeriodoTest, EmergenciasENcr)
{
    // 70040 has the client as sender and 70041 its branch as recipient, so the root is tried on
    // both sides. 70042 belongs to the client too but has no emergency charge.
    nd(70040, "2026-03-02", 40, "11222333000181", "emergencia_valor = 10");
    nd(70041, "2026-03-02", 41, "60123456000170", "emergencia_valor = 10, dest_cod_cnpj_cpf = '11222333000262'");
    nd(70042, "2026-03-02", 42, "11222333000181");
    TFRelFaturamento_Emergencias tela;
    tela.show();
    tela.DataInicio->setDate(QDate(2026, 3, 1));
    tela.DataFim->setDate(QDate(2026, 3, 2));
    user::click(tela.Imprimir);
    // An empty tax id must not work as a filter that lets everything through.
    EXPECT_EQ(nds(tela.Pedidos.last()), QStringList{});
    user::typeText(tela.Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    user::click(tela.Imprimir);
    EXPECT_EQ(nds(tela.Pedidos.last()), (QStringList{QStringLiteral("70040"), QStringLiteral("70041")}));

    // No client is typed here: the customer comes from the configuration and the screen supplies
    // just the period.
    TFRelGraficoNCR grafico;
    grafico.DataInicio->setDate(QDate(2026, 3, 1));
    grafico.DataFim->setDate(QDate(2026, 3, 2));
    user::click(grafico.Imprimir);
    ASSERT_EQ(grafico.Pedidos.size(), 1);
    korv::report::Relatorio relatorio = TTelaRelatorioFaturamento::MontaRelatorio(grafico.Pedidos[0]);
    relatorio.prepara(main());
    korv::report::GravaPdf(relatorio, pasta.filePath(QStringLiteral("ncr.pdf")));
    // 70040 and 70042 are worth 100 each. 70041 was sent by the other party; had it been counted,
    // the total would be 300,00.
    EXPECT_TRUE(textoDoPdf(pasta.filePath(QStringLiteral("ncr.pdf"))).contains(QStringLiteral("200,00")))
        << "the configured customer sent 70040 and 70042";
}

// The unbilled-ND report's nine parameters: empty boxes pass "0" and select every unbilled ND.
TEST_F(RelatoriosPeriodoTest, NdNaoFaturadaParametrosComCaixasVazias)
{
    nd(70060, "2026-04-01");
    nd(70061, "2026-04-01", 61);
    runScript("update dbo.nota_despacho set status = 'E'");
    TFRelNd_Nao_Faturada tela;
    tela.DataInicio->setDate(QDate(2026, 4, 1));
    tela.DataFim->setDate(QDate(2026, 4, 1));
    // The final date carries 23:59 so that NDs issued during the last day are included. The five
    // empty boxes follow as 0, and the logged-in group and user close the list.
    EXPECT_EQ(tela.Parametros(), (QStringList{QStringLiteral("01/04/2026"), QStringLiteral("01/04/2026 23:59"), QStringLiteral("0"),
                                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                              QString::number(GrupoEmpresaLogado), UsuarioLogadoCurto}));
    // nd() writes the invoice number on the ND but creates no faturaitem row. With this row 70061
    // counts as billed and must disappear from the report.
    runScript("insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values (1, 61, 1, 70061)");
    user::click(tela.Imprimir);
    ASSERT_EQ(tela.Pedidos.size(), 1);
    EXPECT_EQ(nds(tela.Pedidos[0]), QStringList{QStringLiteral("70060")});
}

// The Epson check: "Apenas NF's Não Encontradas" picks its report over the divergent selection;
// the mailed workbook follows "Apenas Valores Divergentes" alone.
TEST_F(RelatoriosPeriodoTest, PreFaturaEpson)
{
    nd(70070, "2026-05-01");
    // Of the three lines, 1234 at 100 equals the ND's freight once the leading zeros are ignored,
    // 0001234 at 90 differs from it, and 5555 has no ND.
    runScript("delete from dbo.nota_despacho_notafiscal where numero_nd = 70070; delete from dbo.epson;"
              "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) "
              "values (1, 70070, 1, '0001234');"
              "insert into dbo.epson (fiscal, tot_frete) values ('1234', 100), ('5555', 10), ('0001234', 90)");
    TFRelPreFatEpson tela;
    tela.CbDivergente->setChecked(true);
    tela.cbNEnc->setChecked(true);
    // Both boxes are checked, and the report of notes not found takes precedence.
    EXPECT_EQ(tela.Pedido().relatorio, QStringLiteral("EpsonPreFatura_NEnc"));
    const QString planilha = tela.GravaPlanilha();
    ASSERT_FALSE(planilha.isEmpty());
    const korv::office::Planilha lida = korv::office::LePlanilha(planilha);
    EXPECT_EQ(lida.celula(2, 0).texto, QStringLiteral("0001234")) << "the divergent lines: 90 against 100";
    // The workbook still follows the divergent box. A note without ND counts as divergent, so 5555
    // is listed after 0001234, while 1234 agrees and leaves row 4 empty.
    EXPECT_EQ(lida.celula(3, 0).texto, QStringLiteral("5555"));
    EXPECT_TRUE(lida.celula(4, 0).vazia());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.conferencia_prefatura_epson(false, true)")).toInt(), 1);
}

// "Email" of the Epson check hands the workbook to the desktop's mail program: To and Cc from the
// screen's mail lists, the dated body, the workbook attached. Without a list nothing goes and
// the clerk is told.
TEST_F(RelatoriosPeriodoTest, PreFaturaEpsonPorEmail)
{
    nd(70071, "2026-05-01");
    // Any mail lists configured for this screen are removed, so that the first click finds no
    // recipient.
    runScript("delete from dbo.nota_despacho_notafiscal where numero_nd = 70071; delete from dbo.epson;"
              "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) "
              "values (1, 70071, 1, '4321');"
              "insert into dbo.epson (fiscal, tot_frete) values ('4321', 90);"
              "delete from dbo.configemail where dsform = 'FRelPreFatEpson';");
    const QString argumentos = pasta.filePath(QStringLiteral("argumentos"));
    QFile script(pasta.filePath(QStringLiteral("xdg-email")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Stands in for the desktop's mail program and writes each argument it receives on a line of
    // its own, so the test can see the exact call.
    script.write(QStringLiteral("#!/bin/sh\nfor a; do echo \"$a\"; done > '%1'\n").arg(argumentos).toUtf8());
    script.close();
    // Without the execute permission the file could not be run as a program.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The folder goes in front of PATH so that this xdg-email is found before an installed one.
    qputenv("PATH", QFile::encodeName(pasta.path()) + ":" + path);
    TFRelPreFatEpson tela;
    tela.show();

    user::click(tela.Email);
    // The file of arguments exists once the program has run, so its absence proves that nothing
    // was handed over.
    EXPECT_FALSE(QFile::exists(argumentos));
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("É necessário informar o destinatário do e-mail!"),
                                            QStringLiteral("Não foi possível enviar arquivo.\rVerifique sua conexão com a Internet.")}));

    // BtnMailClick supplies the To addresses, two of them separated by a comma, and BtnMailClick1
    // the copy.
    runScript("insert into dbo.configemail (dsform, cdsessao, emaillist, emailalias, inativo) values "
              "('FRelPreFatEpson', 'BtnMailClick', 'ana@x.test,bia@x.test', 'Epson', 0), "
              "('FRelPreFatEpson', 'BtnMailClick1', 'chefe@x.test', 'Cópia', 0)");
    // Drops the two messages of the first click, so the check for no messages below covers the
    // second click alone.
    hook.clear();
    user::click(tela.Email);
    // Restored before the first ASSERT that follows, so a failure there cannot leave the changed
    // PATH to other tests.
    qputenv("PATH", path);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    QFile lidos(argumentos);
    ASSERT_TRUE(lidos.open(QIODevice::ReadOnly));
    const QStringList lista = QString::fromUtf8(lidos.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The workbook's path is not known in advance, so it is taken as the argument after --attach
    // and checked by its ending further down.
    const QString anexo = lista.value(lista.indexOf(QStringLiteral("--attach")) + 1);
    // The options come first and the recipients last, each To address as an argument of its own.
    EXPECT_EQ(lista, (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Pré-Fatura Epson"),
                                  QStringLiteral("--body"),
                                  QStringLiteral("Arquivo de Pré-Fatura enviado em ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                      + QLatin1Char('.'),
                                  QStringLiteral("--cc"), QStringLiteral("chefe@x.test"), QStringLiteral("--attach"), anexo,
                                  QStringLiteral("ana@x.test"), QStringLiteral("bia@x.test")}));
    EXPECT_TRUE(anexo.endsWith(QStringLiteral("/PreFat.xlsx"))) << anexo.toStdString();
    EXPECT_EQ(korv::office::LePlanilha(anexo).celula(2, 0).texto, QStringLiteral("4321")) << "the check's row is attached";
}

}  // namespace
