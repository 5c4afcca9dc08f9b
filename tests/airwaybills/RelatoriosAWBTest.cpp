// The waybill desk's reports: the sections of the shipment advice around its 06:00 window, two
// clerks' advices side by side, the cargo list's requisition numbers and flight line, the cargo
// list gathered through its screen, the profitability's end bound, the other report screens'
// requests, and one clerk printing a cargo list and the day's advice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "airwaybills/modelo/UAvisoEmbarque.h"
#include "airwaybills/tela/URelAviso_Embarque.h"
#include "airwaybills/tela/URelAwb_Companhias.h"
#include "airwaybills/tela/URelDespachoSemValor.h"
#include "airwaybills/tela/URelRelacaoCargaPeriodo.h"
#include "airwaybills/tela/URelRelacao_Carga.h"
#include "airwaybills/tela/URelRentabilidade_Awb.h"
#include "forms/UPesqSimples.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/report/PreviewPdf.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Day D of the advices is 10/03/2026. Waybills of CAR from GRU, one note each (group 1, the note
// numbered 9100 + the waybill's last digit): 1001 at D 06:00:00 sharp, 1002 at D+1 06:00:00 sharp
// for a client who picks it up, 1003 a second before the window, 1004 to "SAO" that the client
// picks up, 1005 not to be printed on the advice, 1006 of the day before whose note was delivered,
// 1007 from REC. Notes without waybill: 9108 to another airport issued the evening before D, 9109
// local distribution, 9110 issued at D 00:00 itself.
const char* const kFixtura =
    "delete from dbo.awb_nds; delete from dbo.awb_sacos; delete from dbo.awb;"
    "delete from dbo.nota_despacho where numero_nd between 9101 and 9110;"
    "update dbo.nota_despacho set ext_cod_awb = 'OUTRO' where ext_cod_awb is null;"
    "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, rem_cod_cnpj_cpf, data_emissao,"
    "  quant_tot_volume, quant_tot_pesotaxado, valor_tot_frete_nd, tipo_tabela, rem_nome, dest_nome, rem_siglaaerea,"
    "  dest_siglaaerea, ext_data_entrega_realizada, ext_cod_awb) values"
    " (1, 9101, 'L', 'C', '11222333000181', '2026-03-09 08:00', 1, 10, 100, 'A', 'REM 1', 'DEST 1', 'GRU', 'REC', null, '1001'),"
    " (1, 9102, 'L', 'C', '11222333000181', '2026-03-09 08:00', 1, 10, 100, 'A', 'REM 2', 'DEST 2', 'GRU', 'REC', null, '1002'),"
    " (1, 9103, 'L', 'C', '11222333000181', '2026-03-09 08:00', 1, 10, 100, 'A', 'REM 3', 'DEST 3', 'GRU', 'REC', null, '1003'),"
    " (1, 9104, 'L', 'C', '11222333000181', '2026-03-09 08:00', 1, 10, 100, 'A', 'REM 4', 'DEST 4', 'GRU', 'SAO', null, '1004'),"
    " (1, 9105, 'L', 'C', '11222333000181', '2026-03-09 08:00', 1, 10, 100, 'A', 'REM 5', 'DEST 5', 'GRU', 'REC', null, '1005'),"
    " (1, 9106, 'L', 'C', '11222333000181', '2026-03-08 08:00', 1, 10, 100, 'A', 'REM 6', 'DEST 6', 'GRU', 'REC', '2026-03-09 15:00', '1006'),"
    " (1, 9107, 'L', 'C', '11222333000181', '2026-03-09 08:00', 1, 10, 100, 'A', 'REM 7', 'DEST 7', 'REC', 'GRU', null, '1007'),"
    " (1, 9108, 'L', 'C', '11222333000181', '2026-03-09 23:59', 2, 20, 100, 'A', 'REM 8', 'DEST 8', 'GRU', 'REC', null, null),"
    " (1, 9109, 'L', 'C', '11222333000181', '2026-03-09 10:00', 3, 30, 100, 'A', 'REM 9', 'DEST 9', 'GRU', 'GRU', null, null),"
    " (1, 9110, 'L', 'C', '11222333000181', '2026-03-10 00:00', 4, 40, 100, 'A', 'REM 10', 'DEST 10', 'GRU', 'REC', null, null);"
    "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, qtdevolumes, peso_taxado,"
    "  total_awb, imprimir, nome_cliente, observacao) values"
    " ('1001', 'CAR', 'GRU', 'REC', '2026-03-10 06:00:00', 1, 10, 80, 'S', 'CLIENTE', null),"
    " ('1002', 'CAR', 'GRU', 'REC', '2026-03-11 06:00:00', 1, 10, 80, 'S', 'RETIRA NO AEROPORTO', null),"
    " ('1003', 'CAR', 'GRU', 'REC', '2026-03-10 05:59:59', 1, 10, 80, 'S', 'CLIENTE', null),"
    " ('1004', 'CAR', 'GRU', 'SAO', '2026-03-10 10:00', 1, 10, 80, 'S', 'CLIENTE', 'cliente retira'),"
    " ('1005', 'CAR', 'GRU', 'REC', '2026-03-10 10:00', 1, 10, 80, 'N', 'CLIENTE', null),"
    " ('1006', 'CAR', 'GRU', 'REC', '2026-03-09 10:00', 1, 10, 80, 'S', 'CLIENTE', null),"
    " ('1007', 'CAR', 'REC', 'GRU', '2026-03-10 10:00', 1, 10, 80, 'S', 'CLIENTE', null);"
    "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd)"
    "  select a.awb, 'CAR', 1, 9100 + right(a.awb, 1)::integer from dbo.awb a;";

// Checks the reports at three depths: the rows that the database functions return, the request a
// screen builds (report name, parameters, formulas, copies), and the text of the PDF that comes
// out. The tests share the small set of waybills and notes above, so an expected list can be
// worked out by hand from their dates, destinations and print flags.
class RelatoriosAWBTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        // Replaces the waybills of the base data and gives every older note without a waybill the
        // code 'OUTRO'. Otherwise those notes could turn up beside 9108 to 9110 in the sections
        // for notes without waybill.
        runScript(kFixtura);
    }
    // The sections of an advice request, "<section>:<waybill or note>" in section order.
    QString aviso(korv::db::Connection& conexao, int pedido)
    {
        // position(secao in 'EPSRL') sorts the sections as E, P, S, R, L, and by waybill or note
        // within them. Rows without a waybill show the note number, and a request without rows
        // gives an empty string instead of null.
        return conexao
            .queryValue(QStringLiteral("select coalesce(string_agg(secao || ':' || coalesce(awb, numero_nd::text), ' ' "
                                       "order by position(secao in 'EPSRL'), awb, numero_nd), '') "
                                       "from tmp_aviso_embarque where id_pedido = :p"),
                        {pedido})
            .toString();
    }
};

TEST_F(RelatoriosAWBTest, TheAdviceSectionsFollowTheWindowFromSixToSix)
{
    // For day D the window runs from 10/03 06:00:00 to 11/03 06:00:00, both included: 1001 and
    // 1002 are shipped (E), while 1003, one second early, is pending (P). A waybill may be in two
    // sections, as 1002 is in E and R. Filters not named in a case keep their defaults, which
    // leave all five sections on.
    const struct {
        const char* caso;
        FiltroAvisoEmbarque filtro;
        const char* esperado;
    } casos[] = {
        {"every section: the window takes both of its ends, SAO only to pick up, IMPRIMIR N only to pick up, the note of D itself in no section",
         {.dia = QDate(2026, 3, 10)},
         "E:1001 E:1002 E:1007 P:1003 S:9108 R:1002 R:1004 R:1005 L:9109"},
        {"the origin restricts the waybills, not the notes without waybill",
         {.dia = QDate(2026, 3, 10), .origem = QStringLiteral("GRU")},
         "E:1001 E:1002 P:1003 S:9108 R:1002 R:1004 R:1005 L:9109"},
        {"the destination restricts every section",
         {.dia = QDate(2026, 3, 10), .destino = QStringLiteral("REC")},
         "E:1001 E:1002 P:1003 S:9108 R:1002 R:1005"},
        {"a day later the window moved: 1002 opens it and the earlier ones are pending",
         {.dia = QDate(2026, 3, 11), .semConfrete = false, .retira = false, .local = false},
         "E:1002 P:1001 P:1003 P:1007"},
        {"only the pick-up section",
         {.dia = QDate(2026, 3, 10), .somenteAviso = false, .semConfrete = false, .pendencias = false, .local = false},
         "R:1002 R:1004 R:1005"},
        {"five N flags: an empty advice",
         {.dia = QDate(2026, 3, 10), .somenteAviso = false, .semConfrete = false, .pendencias = false, .retira = false,
          .local = false},
         ""},
    };
    // Each call returns a new request number and the rows are read by that number, so the cases
    // can share one connection without clearing up between them.
    for (const auto& c : casos)
        EXPECT_EQ(aviso(main(), PreparaAvisoEmbarque(main(), c.filtro)), QLatin1String(c.esperado)) << c.caso;
}

TEST_F(RelatoriosAWBTest, TwoAdvicesAtOnceKeepTheirOwnRows)
{
    // Two screens of one clerk, and another clerk's session, each with its own day.
    const int hoje = PreparaAvisoEmbarque(main(), {.dia = QDate(2026, 3, 10), .destino = QStringLiteral("REC")});
    // A second request on the same connection must not replace the rows of the first, as happens
    // when a clerk has two advices open.
    const int amanha = PreparaAvisoEmbarque(main(), {.dia = QDate(2026, 3, 11), .destino = QStringLiteral("REC")});
    // Same database, separate session: this plays the colleague at another desk.
    korv::db::ConnectionSettings outro;
    outro.extraConnInfo = connInfo();
    korv::db::Connection colega(outro);
    colega.open();
    // The window of 09/03 ends at 10/03 06:00:00. It takes 1006 (09/03 10:00), 1003 (05:59:59) and
    // 1001, which sits exactly on the end; 1007 at 10:00 is too late.
    const int doColega = PreparaAvisoEmbarque(colega, {.dia = QDate(2026, 3, 9), .semConfrete = false, .pendencias = false,
                                                       .retira = false, .local = false});
    // One request is discarded while the other two are still in use; the three checks below show
    // that its rows go and theirs stay.
    DescartaAvisoEmbarque(main(), amanha);
    EXPECT_EQ(aviso(main(), hoje), QStringLiteral("E:1001 E:1002 P:1003 S:9108 R:1002 R:1005"));
    EXPECT_EQ(aviso(main(), amanha), QString());
    EXPECT_EQ(aviso(colega, doColega), QStringLiteral("E:1001 E:1003 E:1006")) << "shipped waybills are advised even when delivered";
}

TEST_F(RelatoriosAWBTest, TheCargoListShowsRequisitionNumbersAndTheFlightLine)
{
    // Three degrees of filling: every flight field, none with an empty collector's name, and a
    // departure with a collector but no flight number or arrival.
    runScript("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, voo, data_previsao_voo,"
              "  data_chegada_voo, data_chegada, ds_resp_retirada) values"
              " ('0001234R', 'CAR', 'GRU', 'REC', '2026-03-10 10:00', 4512, '2026-03-10 14:05', '2026-03-10 17:30',"
              "  '2026-03-11 09:15', 'JOAO'),"
              " ('0001235', 'CAR', 'GRU', 'REC', '2026-03-10 10:00', null, null, null, null, ''),"
              " ('0001236', 'CAR', 'GRU', 'REC', '2026-03-10 10:00', null, '2026-03-10 14:05', null, null, 'MARIA');");
    // The number ending in R loses its leading zeros; the others keep theirs. With nothing to
    // tell, the flight line is a single space, and the two spaces before "Resp.:" in the last case
    // belong to the expected text.
    const struct {
        const char* awb;
        const char* requisicao;
        const char* informativo;
    } casos[] = {
        {"0001234R", "1234R", "Vôo: 4512 Dt.Saída: 10/03/26 14:05 Dt.Chegada: 10/03/26 17:30 Dt.Retida: 11/03/26 09:15 Resp.: JOAO"},
        {"0001235", "0001235", " "},
        {"0001236", "0001236", "Dt.Saída: 10/03/26 14:05  Resp.: MARIA"},
    };
    for (const auto& c : casos) {
        // The two columns are joined so that one comparison covers both. In SQL a null on either
        // side would make the whole value null, so the flight line has to be a space and not null.
        const QString sql = QStringLiteral("select awb_requisicao || '|' || informativo from dbo.view_relatorio_awb_periodo(null, null, false, false) "
                                           "where awb = :a");
        EXPECT_EQ(valor(sql, {QLatin1String(c.awb)}).toString(),
                  QString::fromUtf8(c.requisicao) + u'|' + QString::fromUtf8(c.informativo))
            << c.awb;
    }
}

TEST_F(RelatoriosAWBTest, TheCargoListGathersOneCarriersWaybills)
{
    // 1008 was stamped at 23:59:30 of the period's last day: after the search's end, before the
    // report's.
    runScript("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb) values"
              " ('1008', 'CAR', 'GRU', 'REC', '2026-03-10 23:59:30'), ('2001', 'GOL', 'GRU', 'REC', '2026-03-10 10:00');");
    TFRelRelacao_Carga tela;
    // The screen is a local variable, so Qt must not delete it when it closes. The same holds for
    // the screens in the tests below.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // The items are joined in list order, so the expected strings check the order as well as the
    // content.
    const auto itens = [&tela] {
        QStringList todos;
        for (int i = 0; i < tela.List_AWB->count(); ++i)
            todos << tela.List_AWB->item(i)->text();
        return todos.join(u' ');
    };
    // Typed in small letters; the waybills found below are stored under 'CAR'.
    user::typeText(tela.Edt_Transportadora, QStringLiteral("car"));
    for (const char* numero : {"1001", "1001", "2001", "1008"}) {
        user::typeText(tela.Edt_AWB, QLatin1String(numero), false);
        // Return is what submits the number; each one is looked up under the carrier typed above.
        user::pressKey(tela.Edt_AWB, Qt::Key_Return);
    }
    EXPECT_EQ(itens(), QStringLiteral("1001 1008")) << "typed twice, listed once; another carrier's waybill does not exist here";
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("AWB não Existe."))) << hook.messages().join(u'|').toStdString();
    EXPECT_FALSE(tela.Edt_Transportadora->isEnabled()) << "the carrier stays while the list holds a waybill";

    // Takes 1001 out again, which also lets the period search below show that a removed waybill
    // can come back.
    tela.List_AWB->item(0)->setSelected(true);
    user::pressKey(tela.List_AWB, Qt::Key_Delete);
    EXPECT_EQ(itens(), QStringLiteral("1008"));

    // The period adds again what is listed; its search ends at 23:59, so 1008 is not among them.
    user::typeText(tela.edt_dtInicial, QStringLiteral("10032026"));
    // The dates are typed as bare digits, day first, so first and last day are both 10/03/2026.
    user::typeText(tela.edt_dtFinal, QStringLiteral("10032026"));
    tela.cb_Destino->setCurrentText(QStringLiteral("REC"));
    user::click(tela.ExecutarBtn);
    // 1008 was there already and stays first. The period adds 1003 (05:59:59), 1001 (06:00) and
    // 1005 (10:00). The destination REC leaves out 1004 to SAO and 1007 to GRU, and 1002 belongs
    // to the next day.
    EXPECT_EQ(itens(), QStringLiteral("1008 1003 1001 1005"));

    // The report data of the period reach 23:59:59.997: the typed 1008 is printed; 1003, issued
    // before D 06:00 but on D, too.
    const PedidoRelatorio pedido = tela.Lista.relatorio(tela.Filtro(), false, QStringLiteral("ANA"));
    korv::report::Relatorio relatorio = MontaPedidoRelatorio(pedido);
    // The data are read through the clerk's connection before the PDF is written.
    relatorio.prepara(main());
    QTemporaryDir pasta;
    korv::report::GravaPdf(relatorio, pasta.filePath(QStringLiteral("tg30.pdf")));
    const QString texto = reporttest::textoDoPdf(pasta.filePath(QStringLiteral("tg30.pdf")));
    for (const char* numero : {"1008", "1001", "1003", "1005"})
        EXPECT_TRUE(texto.contains(QLatin1String(numero))) << numero << texto.toStdString();
    EXPECT_EQ(pedido.copias, 3);

    // Leaving a date that is no date clears it.
    user::clearText(tela.edt_dtFinal);
    // Digits in the right shape but no such day: February has no 31st. The filter then carries an
    // invalid end date.
    user::typeText(tela.edt_dtFinal, QStringLiteral("31022026"));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Digite uma data válida.")));
    EXPECT_FALSE(tela.Filtro().fim.isValid());

    // An empty carrier finds nothing in a period.
    tela.Lista.limpa();
    // Starts from the screen's filter, whose end date was just cleared; a valid end is set again
    // so that the empty carrier alone can explain the result of zero.
    FiltroRelacaoCarga semCia = tela.Filtro();
    semCia.transportadora.clear();
    semCia.fim = QDate(2026, 3, 10);
    EXPECT_EQ(tela.Lista.adicionaPeriodo(main(), semCia), 0);
}

TEST_F(RelatoriosAWBTest, PrintingTheCargoListAlwaysEmptiesIt)
{
    TFRelRelacao_Carga tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // Nothing listed and no period filled: the screen must refuse before it records a request.
    user::click(tela.Imprimir);
    EXPECT_TRUE(hook.messages().contains(
        QStringLiteral("Selecione no Mínimo um Awb para a Emissão do Relatório, ou preencha o período.")));
    EXPECT_TRUE(tela.Pedidos.isEmpty());
    // Printed, the list is empty again; the declared value asks for its own file.
    tela.Lista.adiciona(QStringLiteral("1001"));
    // With the declared value ticked, the request names Relacao_Cargav instead of the usual
    // report.
    tela.ckDecl->setChecked(true);
    // Sends the printout to a file, so no printer is needed. The setting is not tied to this
    // screen, so it is reset right after the click.
    korv::report::DefineImpressoraArquivo(QDir::temp().filePath(QStringLiteral("tg30-vazio.pdf")));
    user::click(tela.Imprimir);
    korv::report::DefineImpressoraArquivo({});
    EXPECT_TRUE(tela.Lista.vazia());
    // Stops the test if there is no request, because first() on an empty list is not allowed.
    ASSERT_EQ(tela.Pedidos.size(), 1);
    EXPECT_EQ(tela.Pedidos.first().relatorio, QStringLiteral("Relacao_Cargav"));
}

TEST_F(RelatoriosAWBTest, TheProfitabilityEndsAtMidnightOfItsLastDay)
{
    // Moves 1001 to D 00:00, the single moment of D that a period ending on D still covers. The
    // carrier's invoice charges 30 for 1005, which takes the place of the waybill's own 80 as
    // cost.
    runScript("update dbo.awb set data_awb = '2026-03-10 00:00' where awb = '1001';"
              "insert into dbo.faturacia (sig_transportadora, fatura) values ('CAR', 'F-RPO');"
              "insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor) values ('CAR', 'F-RPO', '1005', 30);");
    // One text per waybill: revenue, cost, margin and percentage, for example
    // 100.00-80.00=20.00(20.00%). With no rows string_agg gives null, which reads as the empty
    // string that the road case expects.
    const QString sql = QStringLiteral(
        "select string_agg(awb || '=' || receita::numeric(10,2) || '-' || custo::numeric(10,2) || '=' || margem::numeric(10,2) "
        "|| '(' || percentual::numeric(10,2) || '%)', ' ' order by awb) from dbo.view_relatorio_rpo(:i, :f, :o, :t, :m)");
    // The filters go in the order start, end, origin, carrier, modal, and an empty string leaves
    // its condition out. In the second case the end is 11/03 00:00, so 1002 at 06:00 that day is
    // out, while 1005 gives 100 - 30 = 70.
    const struct {
        const char* caso;
        QVariantList filtros;
        const char* esperado;
    } casos[] = {
        {"ending on D: only what was stamped at D 00:00; 1005's invoice sets its cost",
         {QDate(2026, 3, 1), QDate(2026, 3, 10), QString(), QString(), QString()},
         "1001=100.00-80.00=20.00(20.00%) 1006=100.00-80.00=20.00(20.00%)"},
        {"ending a day later", {QDate(2026, 3, 10), QDate(2026, 3, 11), QString(), QString(), QStringLiteral("A")},
         "1001=100.00-80.00=20.00(20.00%) 1003=100.00-80.00=20.00(20.00%) 1004=100.00-80.00=20.00(20.00%) "
         "1005=100.00-30.00=70.00(70.00%) 1007=100.00-80.00=20.00(20.00%)"},
        {"origin, carrier and a road modal", {QDate(2026, 3, 10), QDate(2026, 3, 11), QStringLiteral("REC"), QStringLiteral("CAR"), QStringLiteral("R")},
         ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(valor(sql, c.filtros).toString(), QLatin1String(c.esperado)) << c.caso;

    TFRelRentabilidade_Awb tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    // From here on the screen is tested: the summary choice must select the report RPO_Sintetico,
    // and the modal must go as its letter.
    tela.RG_Sintetico->setChecked(true);
    tela.cbModal->setCurrentText(QStringLiteral("Expresso"));
    bool mostrado = false;
    QTemporaryDir pasta;
    // Arranged before the click, since the preview appears during it; mostrado tells afterwards
    // whether it really came up.
    reporttest::exportaPreviewPara(hook, pasta.filePath(QStringLiteral("rpo.pdf")), mostrado);
    user::click(tela.Imprimir);
    ASSERT_EQ(tela.Pedidos.size(), 1);
    EXPECT_TRUE(mostrado);
    EXPECT_EQ(tela.Pedidos.first().relatorio, QStringLiteral("RPO_Sintetico"));
    // Index 4 is the fifth parameter, the modal, in the same place as :m in the query above.
    EXPECT_EQ(tela.Pedidos.first().parametros.value(4).second.toString(), QStringLiteral("E"));
}

TEST_F(RelatoriosAWBTest, TheSmallReportScreensAskWhatTheirFiltersSay)
{
    // The waybills sent to the airlines: the carrier and origin conditions only when filled.
    {
        TFRelAwb_Companhias tela;
        tela.setAttribute(Qt::WA_DeleteOnClose, false);
        tela.show();
        tela.DataInicio->setDate(QDate(2026, 3, 10));
        tela.DataFim->setDate(QDate(2026, 3, 10));
        // An unknown origin is reported and cleared, so the request that follows runs without an
        // origin condition and also counts 1007, which leaves from REC.
        user::typeText(tela.Edt_Origem, QStringLiteral("XYZ"));
        EXPECT_TRUE(hook.messages().contains(QStringLiteral("Sigla Aérea não Existe.")));
        EXPECT_TRUE(tela.Edt_Origem->text().isEmpty());
        // Starts at -1 so that a preview that never opened is not mistaken for one with no rows.
        int linhas = -1;
        // The rows are counted while the preview is open, because they are gone once the request
        // has ended.
        hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&](QWidget&) {
            linhas = valor(QStringLiteral("select count(*) from tmp_awb_envio_companhia")).toInt();
            return 0;
        });
        user::click(tela.Imprimir);
        // The period is D alone by date: 1003 counts although it is before 06:00, while 1002
        // (11/03) and 1006 (09/03) do not.
        EXPECT_EQ(linhas, 5) << "1001, 1003, 1004, 1005 and 1007 of D";
        EXPECT_EQ(valor(QStringLiteral("select count(*) from tmp_awb_envio_companhia")).toInt(), 0) << "the request's rows went";
        EXPECT_EQ(tela.DataInicio->date(), QDate::currentDate().addDays(-30)) << "the period goes back to its defaults";
    }
    // The cargo list of a period: an empty end goes empty into the data and the formula.
    {
        TFRelRelacaoCargaPeriodo tela;
        tela.setAttribute(Qt::WA_DeleteOnClose, false);
        // The start date is still empty here, so the first click must end in the message.
        user::click(tela.Imprimir);
        EXPECT_TRUE(hook.messages().contains(QStringLiteral("Informe a data inicial para a Emissão do Relatório.")));
        // Just the start is filled; the end stays empty on purpose.
        tela.DataInicio->setDate(QDate(2026, 3, 10));
        korv::report::DefineImpressoraArquivo(QDir::temp().filePath(QStringLiteral("cargas-periodo.pdf")));
        user::click(tela.Imprimir);
        korv::report::DefineImpressoraArquivo({});
        ASSERT_EQ(tela.Pedidos.size(), 1);
        EXPECT_EQ(tela.Pedidos.first().parametros.value(1).second.toString(), QString());
        EXPECT_TRUE(tela.Pedidos.first().formulas.contains(QStringLiteral("DATA_FIM=")));
        // The function takes its dates as text, day first. An empty end leaves the period open, so
        // 1002 of 11/03 is in, while 1006 of 09/03 is before the start.
        EXPECT_EQ(valor(QStringLiteral("select string_agg(awb, ' ' order by awb) from dbo.stored_rel_cargas_periodo('10/03/2026', '', 'S', 'N', 'CAR')"))
                      .toString(),
                  QStringLiteral("1001 1002 1003 1004 1005 1007"));
    }
    // The letter without declared value: an unknown carrier is cleared, so Imprimir stops at the
    // required fields; a cancelled carrier lookup empties the field.
    {
        TFRelDespachoSemValor tela;
        tela.setAttribute(Qt::WA_DeleteOnClose, false);
        tela.show();
        user::typeText(tela.Edt_Transportadora, QStringLiteral("ZZZ"));
        EXPECT_TRUE(tela.Edt_Transportadora->text().isEmpty());
        // Origin and state are filled, so the cleared carrier is what holds the printing back.
        user::typeText(tela.Edt_Origem, QStringLiteral("GRU"));
        user::typeText(tela.Edt_Estado, QStringLiteral("SP"));
        user::click(tela.Imprimir);
        EXPECT_TRUE(hook.messages().contains(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")));
        EXPECT_TRUE(tela.Pedidos.isEmpty());
        user::typeText(tela.Edt_Transportadora, QStringLiteral("CAR"));
        // The screen keeps 25 characters of the name; the cargo list prints the same carrier in
        // full, as CIA AEREA REGIONAL DEMONSTRACAO.
        EXPECT_EQ(tela.NomeTransportadora, QStringLiteral("CIA AEREA REGIONAL DEMONS"));
        bool mostrado = false;
        QTemporaryDir pasta;
        reporttest::exportaPreviewPara(hook, pasta.filePath(QStringLiteral("carta.pdf")), mostrado);
        user::click(tela.Imprimir);
        ASSERT_TRUE(mostrado);
        const QString texto = reporttest::textoDoPdf(pasta.filePath(QStringLiteral("carta.pdf")));
        for (const char* esperado : {"CIA AEREA REGIONAL DEMONS", "CONGONHAS - SP", "GRU"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << texto.toStdString();
        // Printing the letter clears the carrier, so the next one has to be chosen afresh.
        EXPECT_TRUE(tela.Edt_Transportadora->text().isEmpty());
        // Puts a known carrier in the field first; otherwise a cancelled lookup would have nothing
        // to empty and the last check would prove nothing.
        user::typeText(tela.Edt_Transportadora, QStringLiteral("GOL"));
        // The answer to the lookup is prepared before its button is clicked, as the form opens
        // during the click.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTransportadora"), QStringLiteral("GOL"), true);
        user::click(tela.findChild<QAbstractButton*>(QStringLiteral("SB_PesqTransp")));
        EXPECT_TRUE(tela.Edt_Transportadora->text().isEmpty());
    }
}

TEST_F(RelatoriosAWBTest, AClerkPrintsTheCargoListAndTheDaysAdvice)
{
    QTemporaryDir pasta;
    {
        TFRelRelacao_Carga tela;
        tela.setAttribute(Qt::WA_DeleteOnClose, false);
        tela.show();
        user::typeText(tela.Edt_Transportadora, QStringLiteral("CAR"));
        // Entered out of numerical order on purpose, so that a list sorted by number would fail
        // the order checks below.
        for (const char* numero : {"1002", "1001", "1004"}) {
            user::typeText(tela.Edt_AWB, QLatin1String(numero), false);
            user::pressKey(tela.Edt_AWB, Qt::Key_Return);
        }
        const QString pdf = pasta.filePath(QStringLiteral("tg30.pdf"));
        korv::report::DefineImpressoraArquivo(pdf);
        user::click(tela.Imprimir);
        korv::report::DefineImpressoraArquivo({});
        ASSERT_TRUE(QFile::exists(pdf)) << hook.messages().join(u'|').toStdString();
        const QStringList linhas = reporttest::linhasDoPdf(pdf);
        const QString texto = linhas.join(u'\n');
        for (const char* esperado : {"RELAÇÃO DE CARGAS", "CAR - CIA AEREA REGIONAL DEMONSTRACAO", "OPERADOR", "AWBs:"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        // In the order gathered.
        EXPECT_LT(texto.indexOf(QLatin1String("1002")), texto.indexOf(QLatin1String("1001")));
        EXPECT_LT(texto.indexOf(QLatin1String("1001")), texto.indexOf(QLatin1String("1004")));
        // After printing the screen is ready for another carrier: the list is empty and the
        // carrier field, locked while waybills were listed, opens again.
        EXPECT_EQ(tela.List_AWB->count(), 0);
        EXPECT_TRUE(tela.Edt_Transportadora->isEnabled());
    }
    {
        TFRelAviso_Embarque tela;
        tela.setAttribute(Qt::WA_DeleteOnClose, false);
        tela.show();
        tela.DataInicio->setDate(QDate(2026, 3, 10));
        user::typeText(tela.Edt_Destino, QStringLiteral("rec"));
        // Ticking the origin box enables the company choice; the second click puts the box back as
        // it was, so the advice is printed with the screen's initial choice.
        user::click(tela.CK_Origem);
        EXPECT_TRUE(tela.CbGrpEmp->isEnabled());
        user::click(tela.CK_Origem);
        const QString pdf = pasta.filePath(QStringLiteral("aviso.pdf"));
        bool mostrado = false;
        reporttest::exportaPreviewPara(hook, pdf, mostrado);
        user::click(tela.Imprimir);
        ASSERT_TRUE(mostrado) << hook.messages().join(u'|').toStdString();
        // The end follows the day chosen: 10/03 gives 11/03, matching the window that closes at
        // 06:00 on the next morning.
        EXPECT_EQ(tela.DataFim->date(), QDate(2026, 3, 11));
        const QString texto = reporttest::linhasDoPdf(pdf).join(u'\n');
        // One sign from each part expected for REC: 9108 as a note without waybill, 1003 as
        // pending, and 1005 to be picked up because it is not to be printed on the advice.
        for (const char* esperado : {"AVISO DE EMBARQUE", "Empresa: SAO", "PENDÊNCIAS", "NDs SEM CONFRETE", "RETIRA NO AEROPORTO",
                                     "9108", "1003", "1005"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        // The destination keeps these out: 1004 goes to SAO, 1007 and 9109 to GRU. With 9109 gone
        // the local section has no rows, and its heading must not be printed either.
        for (const char* fora : {"1004", "1007", "9109", "DISTRIBUIÇÃO LOCAL"})
            EXPECT_FALSE(texto.contains(QString::fromUtf8(fora))) << fora;
    }
}

}  // namespace
