// The pay of a contracted driver computed when his manifest is liquidated: who gets a pay, the
// validity in force, the franchise per day, month and trip, the km bands of 500, overtime (100 %
// on Sundays), the operation bands, a client's km exception, and a recalculation that keeps the
// manual items. The figures are the worked examples of database/manifests/PAGAMENTO.md, on the
// seeded table of the contracted van's driver.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QDateTime>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTabWidget>
#include <QMessageBox>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/DBControls.h"
#include "manifests/modelo/UPagamentoAgregado.h"
#include "manifests/tela/UCadAgregadoAgendamento.h"
#include "manifests/tela/UCadAgregadoAgendamentoArquivos.h"
#include "manifests/tela/UCadAgregadoHistoricoPagamento.h"
#include "manifests/tela/UCadAgregadoHomologacao.h"
#include "manifests/tela/UCadAgregadoNFTerceiro.h"
#include "manifests/tela/UCadAgregadoPagamento.h"
#include "manifests/tela/UCadMotorista.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "tests/report/PdfTexto.h"
#include "tests/report/PreviewPdf.h"

namespace user = korv::ui::user;

namespace {

// CPF of the driver that the helpers and lookups below use by default. His pays are computed
// without giving his vehicle a table, so the remuneration comes with the driver himself.
const char* kAgregado = "11144477735";
// CPF of a driver who starts without a remuneration table. He earns a pay once his vehicle
// receives one, which makes him the counter-example here and the second driver wherever a list
// needs two.
const char* kFrota = "52998224725";

// One manifest to be liquidated, written as a brace list in the case tables. Departure and arrival
// decide the day and the hours, km the distance, and the two last fields may be left out when a
// case does not depend on operations or on a client.
struct Rol {
    // Departure and arrival are texts in the form "yyyy-MM-dd HH:mm", the one format that
    // momento() parses. Another form would give an invalid date and time.
    const char* inicio;
    const char* chegada;
    // Distance run. liquida() adds it to an initial odometer of 1000, so 80 is stored as 1000 and
    // 1080.
    int km;
    // Operations carried out. With 0 the manifest still receives one item, marked as not carried
    // out, so the count of operations done stays at zero.
    int feitos = 0;
    // CNPJ of the recipient written on the manifest's items. Empty is stored as null, so no client
    // exception can match it.
    const char* cnpjDestino = "";
};

// Database fixture that turns a short Rol into a liquidated manifest and reads back the pay which
// the database computed from it. Rights are changed through direito(), manifests go through
// liquida() and results are compared as the compact text of itens(). The tables are cleared before
// each test, so the numbers from 9000 up and the payment numbers from 1 up can be written as
// literals.
class PagamentoAgregadoTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        // The base fixture goes first, since the statements below already need the session and its
        // connections.
        SessaoTest::SetUp();
        // Dependent rows are deleted before what they refer to: files and instalments before
        // schedules, pays before payments, manifest items before manifests. The franchise returns
        // to a daily one and the vehicles lose their tables, because tests change both and would
        // otherwise influence the next one.
        runScript("delete from korvelta_check_list.agendamentomotorista_arquivos; delete from dbo.pag_agregado_agendamento_parcela;"
                  "delete from dbo.pag_agregado_agendamento;"
                  "delete from dbo.pag_agregado; delete from dbo.pag_agregado_pagamento;"
                  "delete from dbo.romaneioitem where numero_seq >= 9000; delete from dbo.romaneio where numero_seq >= 9000;"
                  "delete from dbo.pag_agregado_remuneracao_vigencia_km_excecao;"
                  "update dbo.pag_agregado_remuneracao_vigencia set tp_franquia = 'D', primeiro_dia_franquia = 0;"
                  "update dbo.veiculo set id_pag_agregado_remuneracao = null;");
        // Rights granted on the desk and history screens by an earlier test are dropped, so each
        // test starts from none and grants what it needs.
        adminExecute(QStringLiteral("delete from dbo.acessonivel4menu where usuario = 'OPERADOR' and desc_nivel3 in "
                                    "('Homologação de Remuneração de Veículos', 'Histórico de Remuneração de Veículos')"));
        // This right is given to each test because the desk and the payment run need to see this
        // system's manifests. A test that wants the other system's manifests has to grant that
        // right separately.
        direito("Homologação de Remuneração de Veículos", "Visualiza ROLS Korvelta", "S");
    }
    // Parses a time for a query parameter. QDateTime returns an invalid value instead of failing
    // when the text does not fit the format, so a mistyped case shows up as a database error or an
    // odd pay.
    static QDateTime momento(const char* texto)
    {
        return QDateTime::fromString(QLatin1String(texto), QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    // Sets one right of the operator to "S" or "N" at the fourth menu level. The names must match
    // the stored ones letter for letter, accents included, hence the conversion from UTF-8.
    void direito(const char* nivel3, const char* nivel4, const char* valor)
    {
        // An insert that turns into an update on conflict lets a test switch the same right off
        // and on again, as the payment tests do, without deleting the row first.
        adminExecute(QStringLiteral("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Operação', "
                                    ":n3, :n4, :v) on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, "
                                    "desc_nivel3, desc_nivel4) do update set enabled_menu = excluded.enabled_menu"),
                     {QString::fromUtf8(nivel3), QString::fromUtf8(nivel4), QLatin1String(valor)});
    }
    // A manifest of the driver, issued and back at the times given, liquidated; its pay (0: none).
    qint64 liquida(const Rol& rol, const char* cpf = kAgregado, const char* placa = "KVT2B34")
    {
        // The counter rises on each call, even when no pay results. The first manifest of a test
        // is therefore 9000 and the second 9001, which the literal numbers in later queries and
        // messages rely on.
        const int numero = 9000 + m_proximo++;
        // The manifest is first stored with status 'L', not yet liquidated, so that its items can
        // be added before the change of status that creates the pay.
        main().execute(QStringLiteral(
                           "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, "
                           "odom_inicial, odom_final, dt_chegada, tp_rol, usuario) "
                           "values (1, :n, :p, :c, :i, 'L', 1000, 1000 + :k, :f, 'R', 'OPERADOR')"),
                       {numero, QLatin1String(placa), QLatin1String(cpf), momento(rol.inicio), rol.km,
                        momento(rol.chegada)});
        // Creates one item per operation done, or a single one when there is none. With feitos = 3
        // the items 1 to 3 are 'S'; with feitos = 0 item 1 is 'N', as 1 <= 0 is false.
        main().execute(QStringLiteral(
                           "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, "
                           "realizada, cnpj_dest) select 1, :n, g, g::varchar, 'E', case when g <= :f then 'S' else 'N' end, "
                           "nullif(:d, '') from generate_series(1, greatest(:f2, 1)) g"),
                       {numero, rol.feitos, QLatin1String(rol.cnpjDestino), rol.feitos});
        // The change to 'E' is the liquidation, and the database creates the pay in response. It
        // has to come after the items, because the operations done are taken into the pay at this
        // point.
        main().execute(QStringLiteral("update dbo.romaneio set status = 'E' where cod_grp_emp_origem = 1 and numero_seq = :n"),
                       {numero});
        // No pay for the manifest reads as 0, which callers use to tell that the driver was not
        // entitled to one.
        return valor("select id_pag_agregado from dbo.pag_agregado where cod_romaneio = :n", {numero}).toLongLong();
    }
    // The pay's items as "type=quantity x unit" in their order, and its total.
    QString itens(qint64 pagamento)
    {
        // The left join and the coalesce keep a pay without items visible, as " total 0" with its
        // leading blank. Trailing zeros are trimmed, so 1.20 reads 1.2. The order is by seq, not
        // by type, which lets a test see that a recalculated item was placed after a manual one.
        return korv::db::valueToString(valor(
            "select coalesce(string_agg(i.id_pag_agregado_tipo || '=' || trim_scale(i.qtd) || 'x' || trim_scale(i.vl_uni), "
            "' ' order by i.seq), '') || ' total ' || trim_scale(p.vl_total) "
            "from dbo.pag_agregado p left join dbo.pag_agregado_item i using (id_pag_agregado) "
            "where p.id_pag_agregado = :p group by p.vl_total",
            {pagamento}));
    }
    // Manifests liquidated so far in this test. The framework builds a new fixture object per
    // test, so numbering restarts at 9000 after SetUp has removed the old ones.
    int m_proximo = 0;
};

// Checks the conditions for a pay to exist and the data copied to it at liquidation. A table on
// the driver or on his vehicle is enough; a date outside the validities still creates a pay, but
// one of no value.
TEST_F(PagamentoAgregadoTest, LiquidationLiberatesThePayOfADriverOrVehicleWithATable)
{
    // Three operations and 80 km, within the daily franchise of 100 km and the first band of
    // operations. No item for distance or operations is therefore expected.
    const qint64 pago = liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80, 3});
    ASSERT_GT(pago, 0);
    // One joined text compares seven fields at once: status, system, plate, model, start of the
    // validity, operations done and km. A null in one of them would make the whole text null and
    // fail the check.
    EXPECT_EQ(valor("select p.status || '/' || p.id_sistema || '/' || p.placa_veiculo || '/' || p.modelo_veiculo || '/' || "
                    "to_char(v.dt_vigencia, 'DD/MM/YYYY') || '/' || p.op_real || '/' || trim_scale(p.km_rodado_rol) "
                    "from dbo.pag_agregado p join dbo.pag_agregado_remuneracao_vigencia v "
                    "using (id_pag_agregado_remuneracao_vigencia) where p.id_pag_agregado = :p",
                    {pago}).toString(),
              QStringLiteral("L/1/KVT2B34/VW8/01/01/2026/3/80"));
    // Type 3 is the daily rate of 180 and type 7 a fixed 25, together 205. This sum is the base to
    // which most later cases add their km, hours or operations.
    EXPECT_EQ(itens(pago), QStringLiteral("3=1x180 7=1x25 total 205"));
    // Saving the manifest again with the same final status must not produce a second pay, although
    // the status is written once more.
    main().execute(QStringLiteral("update dbo.romaneio set status = 'E', observacoes = 'x' where numero_seq = 9000"));
    EXPECT_EQ(valor("select count(*) from dbo.pag_agregado").toInt(), 1) << "one pay per manifest and driver";

    // The manifest is liquidated just like the first, so the missing pay comes from the missing
    // table and not from the manifest's state. It still uses up number 9001.
    EXPECT_EQ(liquida({"2026-03-10 08:00", "2026-03-10 12:00", 50}, kFrota, "KVT1A23"), 0)
        << "neither the fleet driver nor his vehicle has a table";
    // The table is given to the vehicle alone. The same driver with the same van then earns a pay,
    // which shows that either side is sufficient.
    runScript("update dbo.veiculo set id_pag_agregado_remuneracao = 1 where placa = 'KVT1A23'");
    EXPECT_GT(liquida({"2026-03-11 08:00", "2026-03-11 12:00", 50}, kFrota, "KVT1A23"), 0) << "the vehicle's table";

    // The seeded validity starts on 01/01/2026, so a manifest of 20/12/2025 finds none in force.
    // The pay is created all the same, without items, and says why in its remark.
    const qint64 antigo = liquida({"2025-12-20 08:00", "2025-12-20 12:00", 80});
    EXPECT_EQ(itens(antigo), QStringLiteral(" total 0"));
    EXPECT_EQ(valor("select observacao from dbo.pag_agregado where id_pag_agregado = :p", {antigo}).toString(),
              QStringLiteral("Nenhuma vigência da remuneração em vigor em 20/12/2025."));
}

// Runs the same 100 km franchise over three periods: 'D' adds up a day, 'M' a month that begins on
// a chosen day, 'V' one trip. The manifests of a case go in order, since the km of earlier ones
// use up the franchise of the later ones.
TEST_F(PagamentoAgregadoTest, FranchisePerDayMonthAndTripAndTheBandsOf500Km)
{
    // A franchise setting with its manifests and the pay expected for each, matched by position.
    // The two lists must have the same length, because the loop indexes both with the count of
    // manifests.
    struct Caso {
        const char* franquia;
        int primeiroDia;
        std::vector<Rol> rols;
        std::vector<const char*> esperados;
    };
    // Daily: 80 + 70 = 150 km, so the second manifest pays 50 x 1.2 + 25 = 85 and no second daily
    // rate. Monthly from day 10: the 60 km of the 9th fall in the period before, then 60 + 60 =
    // 120 leaves 20 x 1.2 = 24. Per trip: 700 - 100 = 600 km splits into 500 x 1.2 and 100 x 0.9,
    // and the next trip has its own 100 km free.
    const std::vector<Caso> casos = {
        {"D", 0, {{"2026-03-10 08:00", "2026-03-10 12:00", 80}, {"2026-03-10 13:00", "2026-03-10 16:00", 70}},
         {"3=1x180 7=1x25 total 205", "1=50x1.2 7=1x25 total 85"}},
        {"M", 10,
         {{"2026-03-09 08:00", "2026-03-09 12:00", 60}, {"2026-03-12 08:00", "2026-03-12 12:00", 60},
          {"2026-03-17 08:00", "2026-03-17 12:00", 60}},
         {"3=1x180 7=1x25 total 205", "3=1x180 7=1x25 total 205", "1=20x1.2 3=1x180 7=1x25 total 229"}},
        {"V", 0, {{"2026-03-10 08:00", "2026-03-10 17:00", 700}, {"2026-03-10 17:00", "2026-03-10 17:00", 100}},
         {"1=500x1.2 2=100x0.9 3=1x180 7=1x25 total 895", "7=1x25 total 25"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.franquia);
        // Earlier cases must not use up the franchise of the next. Removing the pays is enough;
        // the manifests stay and their numbers continue.
        runScript("delete from dbo.pag_agregado");
        // The setting is changed on every validity and before any manifest of the case, as the pay
        // is computed at the moment of liquidation.
        main().execute(QStringLiteral("update dbo.pag_agregado_remuneracao_vigencia set tp_franquia = :t, "
                                      "primeiro_dia_franquia = :d"),
                       {QLatin1String(caso.franquia), caso.primeiroDia});
        for (size_t i = 0; i < caso.rols.size(); ++i)
            EXPECT_EQ(itens(liquida(caso.rols[i])), QLatin1String(caso.esperados[i])) << "manifest " << i + 1;
    }
    // The newest pay belongs to the last case, where 700 + 100 = 800. The March manifests of the
    // earlier cases still exist but their pays do not, so the month's figure is built from pays.
    EXPECT_EQ(valor("select trim_scale(km_acumulado_mes)::text from dbo.pag_agregado order by id_pag_agregado desc limit 1")
                  .toString(),
              QStringLiteral("800")) << "the month's km of the driver";
}

// Covers what depends on hours, weekday, number of operations and recipient. Each case differs
// from the plain 205 by the one item it is about.
TEST_F(PagamentoAgregadoTest, OvertimeBandsAndAClientsKmException)
{
    // A franchise per trip gives each case its own 100 km, so the order of the cases does not
    // matter. The exception makes 150 km the distance for this one recipient, under every
    // validity.
    runScript("update dbo.pag_agregado_remuneracao_vigencia set tp_franquia = 'V';"
              "insert into dbo.pag_agregado_remuneracao_vigencia_km_excecao "
              "select id_pag_agregado_remuneracao_vigencia, '11222333000181', 150 from dbo.pag_agregado_remuneracao_vigencia");
    // From 07:00 to 19:00 are 12 hours, 3 beyond the regular 9: 3 x 15 on a Tuesday, 3 x 30 on
    // Sunday the 15th. Operations pay from the 21st on: 20 give nothing, 21 give 40, 41 give 80.
    // The client's 150 km replace the 30 run, so 50 x 1.2 are paid. The trip from Saturday to
    // Sunday has 24 - 9 = 15 extra hours at the Saturday rate, plus 90 for type 4.
    const struct {
        Rol rol;
        const char* esperado;
    } casos[] = {
        {{"2026-03-10 07:00", "2026-03-10 19:00", 10}, "3=1x180 5=3x15 7=1x25 total 250"},
        {{"2026-03-15 07:00", "2026-03-15 19:00", 10}, "3=1x180 6=3x30 7=1x25 total 295"},
        {{"2026-03-16 08:00", "2026-03-16 12:00", 10, 20}, "3=1x180 7=1x25 total 205"},
        {{"2026-03-17 08:00", "2026-03-17 12:00", 10, 21}, "3=1x180 7=1x25 8=1x40 total 245"},
        {{"2026-03-18 08:00", "2026-03-18 12:00", 10, 41}, "3=1x180 7=1x25 8=1x80 total 285"},
        {{"2026-03-19 08:00", "2026-03-19 12:00", 30, 0, "11222333000181"}, "1=50x1.2 3=1x180 7=1x25 total 265"},
        {{"2026-03-21 08:00", "2026-03-22 08:00", 10}, "3=1x180 4=1x90 5=15x15 7=1x25 total 520"},
    };
    for (const auto& caso : casos) {
        // The departure differs in each case, so it names the failing one in the output.
        SCOPED_TRACE(caso.rol.inicio);
        EXPECT_EQ(itens(liquida(caso.rol)), QLatin1String(caso.esperado));
    }
}

// Shows that a recalculation takes the manifest's current figures, keeps what was entered by hand
// and can be repeated without piling up items, and that a pay past the open states refuses it.
TEST_F(PagamentoAgregadoTest, RecalculationReplacesOnlyAutomaticItemsWhileLiberated)
{
    runScript("update dbo.pag_agregado_remuneracao_vigencia set tp_franquia = 'V'");
    // Before the change the pay is 500 x 1.2 + 100 x 0.9 + 180 + 25 = 895, so a recalculation that
    // did nothing would be noticed.
    const qint64 pago = liquida({"2026-03-10 08:00", "2026-03-10 17:00", 700});
    // A manual item is recognised by automatico = 0. It is inserted directly with seq 10, above
    // the automatic ones, so the items written by the recalculation come after it in the order.
    main().execute(QStringLiteral("insert into dbo.pag_agregado_item (id_pag_agregado, seq, cpf_motorista, "
                                  "id_pag_agregado_tipo, qtd, vl_uni, vl_total, automatico) values (:p, 10, :c, 11, 1, 50, 50, 0)"),
                   {pago, QLatin1String(kAgregado)});
    // Changing the odometer of the liquidated manifest does not by itself refresh the pay. The new
    // distance of 800 km enters when the recalculation is called.
    runScript("update dbo.romaneio set odom_final = odom_inicial + 800 where numero_seq = 9000");
    const auto recalcula = [&] {
        main().execute(QStringLiteral("select dbo.stored_pag_agregado_recalcula(:c, :p, 'X')"), {QLatin1String(kAgregado), pago});
    };
    recalcula();
    // 800 km less the 100 free are 700: 500 x 1.2 = 600 and 200 x 0.9 = 180. With 180, 25 and the
    // manual 50 the total is 1035.
    EXPECT_EQ(itens(pago), QStringLiteral("11=1x50 1=500x1.2 2=200x0.9 3=1x180 7=1x25 total 1035"));
    // The status turns from 'L' into 'R', which still counts as open. That is why the second call
    // below is accepted.
    EXPECT_EQ(valor("select status from dbo.pag_agregado where id_pag_agregado = :p", {pago}).toString(), "R");
    recalcula();
    // Four automatic items and the manual one. Had the second run added instead of replaced, there
    // would be nine.
    EXPECT_EQ(valor("select count(*) from dbo.pag_agregado_item where id_pag_agregado = :p", {pago}).toInt(), 5);

    // The status is written straight into the row, because the point here is the recalculation's
    // own refusal and not how a pay reaches these states.
    for (const char* situacao : {"H", "P", "C"}) {
        main().execute(QStringLiteral("update dbo.pag_agregado set status = :s where id_pag_agregado = :p"),
                       {QLatin1String(situacao), pago});
        try {
            recalcula();
            // Reached only if the call did not throw. The failure is recorded without leaving the
            // loop, so the remaining statuses are still tried.
            ADD_FAILURE() << situacao << " was recalculated";
        } catch (const korv::db::DbError& erro) {
            EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(QStringLiteral("O pagamento precisa estar liberado para ser calculado!")))
                << erro.what();
        }
    }
    // Three refused attempts left items and total as they were.
    EXPECT_EQ(itens(pago), QStringLiteral("11=1x50 1=500x1.2 2=200x0.9 3=1x180 7=1x25 total 1035"));
}

// A payment run pays the homologated pays of the filters, one payment per driver, with the
// health plan; a refusal changes nothing; the reversal gives the pays back for another run.
TEST_F(PagamentoAgregadoTest, PaymentRunHealthPlanNegativeBalanceHistoryAndReversal)
{
    // The health plan is charged for the driver and his dependants; with two dependants it comes
    // to 240 in the payment checked below.
    runScript("update dbo.motorista set qtd_dependentes = 2 where cpf = '11144477735'");
    // Three separate rights are involved: homologating, paying and reversing. The last is withheld
    // on purpose, so that the first reversal can be seen to fail.
    direito("Remuneração de Veículos", "Homologação", "S");
    direito("Homologação de Remuneração de Veículos", "Efetua Pagamento", "S");
    direito("Histórico de Remuneração de Veículos", "Autoriza Estorno", "N");
    // With a daily franchise the two pays give 205 + 265 = 470 in credits. The third manifest is
    // liquidated but never homologated, and must stay out of every run.
    const qint64 primeiro = liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80});   // 205
    const qint64 segundo = liquida({"2026-03-11 08:00", "2026-03-11 12:00", 150});   // 60 + 205
    const qint64 livre = liquida({"2026-03-12 08:00", "2026-03-12 12:00", 80});
    for (qint64 pago : {primeiro, segundo})
        main().execute(QStringLiteral("select dbo.stored_pag_agregado_homologacao(:c, :p, null)"),
                       {QLatin1String(kAgregado), pago});
    // Runs the payment for March, to be paid on 05/04/2026, and joins message, negative flag and
    // report id with '|'. Callers cut out the part they need with section(): an empty message
    // means that the run was accepted.
    const auto roda = [&](const char* vinculo, const QVariant& inicio, bool saude) {
        return korv::db::valueToString(valor(
            "select r.ret_msg || '|' || r.possui_pagamento_negativo || '|' || coalesce(r.id_relatorio_email::text, '') "
            "from dbo.stored_pag_agregado_pagamento(:i, date '2026-03-31', 'Todos', '', '', 'Todos', 'Todos', 'Todos', "
            "'HOMOLOGADO', 0, :v, date '2026-04-05', :s, false) r",
            {inicio, QLatin1String(vinculo), saude}));
    };
    // One mark per pay in order of creation: its status, then its payment number or '-' when it
    // has none. "P1" is paid by payment 1, "H-" homologated and unpaid.
    const auto pagos = [&] {
        return korv::db::valueToString(valor(
            "select string_agg(status || coalesce(id_pagamento::text, '-'), ' ' order by id_pag_agregado) "
            "from dbo.pag_agregado"));
    };
    // The start date is passed as a null of type date, so the database receives an absent date and
    // answers with a message instead of a type error.
    EXPECT_EQ(roda("Todos", QVariant(QMetaType(QMetaType::QDate)), true), QStringLiteral("Por favor informe a data inicial!|false|"));
    // The driver is bound as AGREGADO, so the filter TERCEIRO leaves no homologated pay. This is
    // reported as a message, not thrown.
    EXPECT_EQ(roda("TERCEIRO", QDate(2026, 3, 1), true).section('|', 0, 0),
              QStringLiteral("Não há pagamentos homologados para os filtros informados."));
    EXPECT_EQ(pagos(), QStringLiteral("H- H- L-")) << "a refused run changes nothing";
    // The database checks the right itself, even if no screen is involved. It is withdrawn for one
    // run and returned right after, since the following runs have to succeed.
    direito("Homologação de Remuneração de Veículos", "Efetua Pagamento", "N");
    EXPECT_EQ(roda("Todos", QDate(2026, 3, 1), true).section('|', 0, 0),
              QStringLiteral("O usuário não tem direito de efetuar pagamentos."));
    direito("Homologação de Remuneração de Veículos", "Efetua Pagamento", "S");

    // The third part is the id that marks the payments of this run. It is kept to compare with the
    // one stored on the payment.
    const QString execucao = roda("AGREGADO", QDate(2026, 3, 1), true).section('|', 2);
    ASSERT_FALSE(execucao.isEmpty());
    // Both homologated pays share payment 1 of the driver, and the pay that was only liberated is
    // left alone.
    EXPECT_EQ(pagos(), QStringLiteral("P1 P1 L-"));
    // Credits 470, health plan 240, discounts 240, total 230. The plan is shown on its own and is
    // also contained in the discounts, so it must not be subtracted twice.
    EXPECT_EQ(valor("select trim_scale(vl_credito) || '/' || trim_scale(vl_plano_saude) || '/' || trim_scale(vl_desconto) "
                    "|| '/' || trim_scale(vl_total) || '/' || data_para_pagamento || '/' || id_relatorio_email "
                    "from dbo.pag_agregado_pagamento")
                  .toString(),
              QStringLiteral("470/240/240/230/2026-04-05/") + execucao);
    // A payment is addressed by the driver's CPF and its number, as each driver has his own
    // numbering. The history lists the two manifests that it paid.
    EXPECT_EQ(valor("select string_agg(\"ROL\"::text, ',' order by \"ROL\") from dbo.stored_pag_agregado_historico_item(:c, 1)",
                    {QLatin1String(kAgregado)}).toString(),
              QStringLiteral("9000,9001"));
    // What does not come from a manifest is listed apart, with deductions negative.
    EXPECT_EQ(valor("select string_agg(\"Descrição\" || '=' || trim_scale(\"Vl Total\"), ',') "
                    "from dbo.stored_pag_agregado_historico_outros(:c, 1)", {QLatin1String(kAgregado)}).toString(),
              QStringLiteral("PLANO DE SAÚDE=-240"));
    // The blanks around the invoice number are given on purpose: the history must show it trimmed.
    main().execute(QStringLiteral("select dbo.stored_pagamento_agregado_atualiza_nf(:c, 1, ' 4711 ')"), {QLatin1String(kAgregado)});
    EXPECT_EQ(valor("select \"NF\" || '/' || trim_scale(\"Vl Total\") from dbo.stored_pag_agregado_historico(:c)",
                    {QLatin1String(kAgregado)}).toString(),
              QStringLiteral("4711/230"));

    // Reversed: the payment stays, cancelled with its reason, and its pays can be paid again.
    EXPECT_THROW(main().execute(QStringLiteral("select * from dbo.stored_iae_pag_agregado_pagamento('E', :c, 1)"),
                                {QLatin1String(kAgregado)}),
                 korv::db::DbError) << "without the right to reverse";
    // The same call that was refused above is now accepted, with the reason passed by name, as the
    // arguments between keep their defaults.
    direito("Histórico de Remuneração de Veículos", "Autoriza Estorno", "S");
    main().execute(QStringLiteral("select * from dbo.stored_iae_pag_agregado_pagamento('E', :c, 1, "
                                  "obs_cancelamento => 'valor errado')"), {QLatin1String(kAgregado)});
    // The pays return to homologated, not to liberated, and lose their payment number, so another
    // run can take them without a new homologation.
    EXPECT_EQ(pagos(), QStringLiteral("H- H- L-"));
    // The payment row is kept as a record: marked cancelled, with the reason and the user who did
    // it.
    EXPECT_EQ(valor("select tp_cancelado || '/' || obs_cancelamento || '/' || (usua_cancelamento is not null) "
                    "from dbo.pag_agregado_pagamento").toString(),
              QStringLiteral("true/valor errado/true"));
    // A payment can be reversed once; the second attempt is an error even with the right granted.
    EXPECT_THROW(main().execute(QStringLiteral("select * from dbo.stored_iae_pag_agregado_pagamento('E', :c, 1)"),
                                {QLatin1String(kAgregado)}),
                 korv::db::DbError);

    // A discount larger than the credits leaves a negative payment, which the run reports.
    main().execute(QStringLiteral("update dbo.pag_agregado set status = 'L' where id_pag_agregado = :p"), {segundo});
    // A manual item can be added only to an open pay, so the status was set back to 'L' just
    // before and the pay is homologated again afterwards.
    main().execute(QStringLiteral("select dbo.stored_iae_pag_agregado_item('I', :c, :p, null, 12, 1, -900, -900, null, null)"),
                   {QLatin1String(kAgregado), segundo});
    main().execute(QStringLiteral("select dbo.stored_pag_agregado_homologacao(:c, :p, null)"), {QLatin1String(kAgregado), segundo});
    // The run is accepted, as the message before the '|' is empty, while the flag warns about the
    // negative payment. The health plan is left out here to keep the sum simple.
    EXPECT_EQ(roda("Todos", QDate(2026, 3, 1), false).section('|', 0, 1), QStringLiteral("|true"));
    // 205 + 265 - 900 = -430. The number is 2 because the cancelled payment keeps number 1.
    EXPECT_EQ(valor("select trim_scale(vl_total)::text from dbo.pag_agregado_pagamento where id_pagamento = 2").toString(),
              QStringLiteral("-430"));
    Q_UNUSED(livre);
}

// Schedule instalments due by the date of payment enter the driver's payment, credits and
// deductions apart; the ones not yet due, those of a cancelled schedule and those of a driver
// without pays in the run stay; a reversal gives them back and the next run settles them again.
TEST_F(PagamentoAgregadoTest, PaymentRunSettlesTheScheduleInstalmentsDueAndTheReversalUnpaysThem)
{
    direito("Homologação de Remuneração de Veículos", "Efetua Pagamento", "S");
    direito("Histórico de Remuneração de Veículos", "Autoriza Estorno", "S");
    // Creates a schedule ('I') and returns the id the database gave it. desconto decides whether
    // its instalments are deducted or credited. The values are bound by name order in the
    // statement, so desconto comes before intervalo there, unlike in the lambda's parameters.
    const auto agenda = [&](const char* descricao, const char* cpf, int parcelas, int vl, const char* primeiro, int intervalo,
                            bool desconto) {
        return valor("select ret_id_pag_agregado_agendamento from dbo.stored_iae_pag_agregado_agendamento('I', null, :c, :d, "
                      ":q, :v, :p, :t, :i, null)",
                      {QLatin1String(cpf), QString::fromUtf8(descricao), parcelas, vl, QDate::fromString(QLatin1String(primeiro), Qt::ISODate),
                       desconto, intervalo})
            .toInt();
    };
    // The run pays on 05/04, so the instalments of 20/03 and 04/04 are due and that of 19/04 is
    // not: 2 x 100 in credit. Both instalments of the loan are due, 2 x 50 to deduct.
    const int bonus = agenda("bônus de assiduidade", kAgregado, 3, 100, "2026-03-20", 15, false);  // 20/03, 04/04, 19/04
    const int emprestimo = agenda("EMPRÉSTIMO", kAgregado, 2, 50, "2026-03-01", 15, true);          // 01/03, 16/03
    // Both of these are due by date and must be left out for other reasons: the first because it
    // is cancelled below, the second because its driver has no pay in the run.
    const int cancelado = agenda("UNIFORME", kAgregado, 1, 30, "2026-03-01", 0, true);
    const int outro = agenda("ADIANTAMENTO", kFrota, 1, 70, "2026-03-01", 0, true);
    // Cancelling is a change ('A') that repeats the schedule's terms, sets the cancelled flag and
    // gives a reason. The row remains.
    main().execute(QStringLiteral("select * from dbo.stored_iae_pag_agregado_agendamento('A', :id, :c, 'UNIFORME', 1, 30, "
                                  "date '2026-03-01', true, 0, null, null, true, null, null, 'devolvido')"),
                   {cancelado, QLatin1String(kAgregado)});
    // The description is stored in capitals, accented letters included, and the user comes from
    // the session, as the call does not pass one.
    EXPECT_EQ(valor("select ds_pag_agregado_agendamento || '/' || usua_inclusao from dbo.pag_agregado_agendamento "
                    "where id_pag_agregado_agendamento = :b", {bonus}).toString(),
              QStringLiteral("BÔNUS DE ASSIDUIDADE/OPERADOR"));

    const qint64 pago = liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80});  // 205
    main().execute(QStringLiteral("select dbo.stored_pag_agregado_homologacao(:c, :p, null)"), {QLatin1String(kAgregado), pago});
    // The same payment run on each call, for all drivers and without the health plan. It returns
    // the message, which is empty on success.
    const auto paga = [&] {
        return korv::db::valueToString(valor(
            "select r.ret_msg from dbo.stored_pag_agregado_pagamento(date '2026-03-01', date '2026-03-31', 'Todos', '', '', "
            "'Todos', 'Todos', 'Todos', 'HOMOLOGADO', 0, 'Todos', date '2026-04-05', false, false) r"));
    };
    // Number of paid instalments per schedule, in order of creation: bonus, loan, cancelled one,
    // other driver.
    const auto pagas = [&] {
        return korv::db::valueToString(valor(
            "select string_agg(dbo.getpagtoagregadoagendamentoqtpagos(id_pag_agregado_agendamento)::text, ',' "
            "order by id_pag_agregado_agendamento) from dbo.pag_agregado_agendamento"));
    };
    ASSERT_EQ(paga(), QString());
    EXPECT_EQ(pagas(), QStringLiteral("2,2,0,0")) << "due by 05/04; the cancelled one and the driver without pays stay";
    // Credits are 205 + 200 = 405 and the deductions 100, which leaves 305. The two sums stay
    // separate instead of being netted.
    EXPECT_EQ(valor("select trim_scale(vl_credito) || '/' || trim_scale(vl_desconto) || '/' || trim_scale(vl_total) "
                    "from dbo.pag_agregado_pagamento").toString(),
              QStringLiteral("405/100/305"));
    // Every instalment settled is its own line with its position and the number of instalments.
    // The sign comes from the schedule's kind: bonus positive, loan negative.
    EXPECT_EQ(valor("select string_agg(\"Descrição\" || '=' || trim_scale(\"Vl Total\"), ',' order by \"Descrição\") "
                    "from dbo.stored_pag_agregado_historico_outros(:c, 1)", {QLatin1String(kAgregado)}).toString(),
              QStringLiteral("BÔNUS DE ASSIDUIDADE - PARCELA 1/3=100,BÔNUS DE ASSIDUIDADE - PARCELA 2/3=100,"
                             "EMPRÉSTIMO - PARCELA 1/2=-50,EMPRÉSTIMO - PARCELA 2/2=-50"));

    // What was paid keeps its terms: only the description and more instalments may change.
    EXPECT_THROW(main().execute(QStringLiteral("select * from dbo.stored_iae_pag_agregado_agendamento('A', :id, :c, 'X', 3, 120, "
                                               "date '2026-03-20', false, 15, null)"),
                                {bonus, QLatin1String(kAgregado)}),
                 korv::db::DbError);
    // Two instalments are already paid, so the schedule cannot shrink to one.
    EXPECT_THROW(main().execute(QStringLiteral("select * from dbo.stored_iae_pag_agregado_agendamento('A', :id, :c, 'X', 1, 100, "
                                               "date '2026-03-20', false, 15, null)"),
                                {bonus, QLatin1String(kAgregado)}),
                 korv::db::DbError);
    // A new description and a fourth instalment are accepted. The fourth falls due on 04/05, after
    // the date of payment, so the next run still settles two.
    main().execute(QStringLiteral("select * from dbo.stored_iae_pag_agregado_agendamento('A', :id, :c, 'bônus', 4, 100, "
                                  "date '2026-03-20', false, 15, null)"),
                   {bonus, QLatin1String(kAgregado)});
    EXPECT_THROW(main().execute(QStringLiteral("select * from dbo.stored_iae_pag_agregado_agendamento('E', :id, :c, 'x', 1, 1, "
                                               "date '2026-03-20', false, 1, null)"),
                                {emprestimo, QLatin1String(kAgregado)}),
                 korv::db::DbError) << "a schedule is never deleted";

    // No reason is given here, which the database accepts. The instalments are released together
    // with the pays.
    main().execute(QStringLiteral("select * from dbo.stored_iae_pag_agregado_pagamento('E', :c, 1)"), {QLatin1String(kAgregado)});
    EXPECT_EQ(pagas(), QStringLiteral("0,0,0,0"));
    // The same pay and the same instalments are settled a second time. It proves that the reversal
    // left nothing marked as paid.
    ASSERT_EQ(paga(), QString());
    EXPECT_EQ(pagas(), QStringLiteral("2,2,0,0"));
    // The cancelled payment is still in the table, so it has to be excluded for the query to give
    // one row.
    EXPECT_EQ(valor("select trim_scale(vl_total)::text from dbo.pag_agregado_pagamento where not tp_cancelado").toString(),
              QStringLiteral("305"));
    Q_UNUSED(outro);
}

// What each pay status allows on the pay screen, before the database checks it again.
TEST(PagamentoAgregadoRegras, StatusAllowsActions)
{
    namespace r = pagamento_agregado;
    // Each row lists a status, its word and whether change, items, homologation and recalculation
    // are allowed. A homologated pay may still be opened for change though its items are fixed; a
    // banned one allows all but the recalculation. The unknown 'X' has no word and follows the
    // same permissions as 'B'.
    const struct {
        const char* status;
        const char* palavra;
        bool altera, itens, homologa, recalcula;
    } casos[] = {
        {"L", "LIBERADO", true, true, true, true},    {"R", "RECALCULADO", true, true, true, true},
        {"H", "HOMOLOGADO", true, false, false, false}, {"P", "PAGO", false, false, false, false},
        {"C", "CANCELADO", false, false, false, false}, {"B", "BANIDO", true, true, true, false},
        {"X", "", true, true, true, false},
    };
    for (const auto& c : casos) {
        const QString s = QLatin1String(c.status);
        SCOPED_TRACE(c.status);
        EXPECT_EQ(r::DescricaoStatus(s), QString::fromUtf8(c.palavra));
        // The rule functions return the text of the refusal, so an empty text means the action is
        // allowed.
        EXPECT_EQ(r::RecusaAlteracao(s).isEmpty(), c.altera);
        EXPECT_EQ(r::RecusaItens(s).isEmpty(), c.itens);
        EXPECT_EQ(r::RecusaHomologacao(s).isEmpty(), c.homologa);
        EXPECT_EQ(r::RecusaRecalculo(s).isEmpty(), c.recalcula);
    }
    // The text itself is checked once, because it is what the clerk reads.
    EXPECT_EQ(r::RecusaHomologacao(QStringLiteral("H")),
              QStringLiteral("O pagamento está homologado! Não é permitido homologar novamente!"));
    using korv::db::Currency;
    // The maximum itself is accepted and 51 over a maximum of 50 is not. With "T" as the third
    // argument the limit does not apply, and a maximum of zero means that there is none.
    EXPECT_TRUE(r::ValorUnitarioAceito(Currency::fromWhole(50), Currency::fromWhole(50), QStringLiteral("A")));
    EXPECT_FALSE(r::ValorUnitarioAceito(Currency::fromWhole(51), Currency::fromWhole(50), QStringLiteral("A")));
    EXPECT_TRUE(r::ValorUnitarioAceito(Currency::fromWhole(51), Currency::fromWhole(50), QStringLiteral("T")));
    EXPECT_TRUE(r::ValorUnitarioAceito(Currency::fromWhole(999), Currency(), QStringLiteral("A")));
}

// Adds the screens to the database fixture. The forms are driven through simulated typing and
// clicks, while hook answers the dialogs they open and records their messages. An answer has to be
// registered before the click that opens its dialog, since the click does not return until the
// dialog has closed.
class PagamentoAgregadoTelaTest : public PagamentoAgregadoTest {
public:
    void SetUp() override
    {
        // The base clears the rights of two screens and the data; the rights for the pay screen
        // are added after that.
        PagamentoAgregadoTest::SetUp();
        // The lookups and the manifest screens are opened through their registration, so they have
        // to be registered before a button asks for one.
        RegistraFormsPesquisa();
        RegistraFormsRomaneio();
        todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Remuneração de Veículos"));
        for (const char* direito : {"Homologação", "Altera Tipo de Romaneio"})
            direitoNomeado(direito, "S");
    }
    // Same insert-or-update as direito(), with the third level fixed to the pay screen.
    void direitoNomeado(const char* direito, const char* valor)
    {
        adminExecute(QStringLiteral("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Operação', "
                                    "'Remuneração de Veículos', :d, :v) on conflict (cod_grupoempresa, usuario, desc_nivel1, "
                                    "desc_nivel2, desc_nivel3, desc_nivel4) do update set enabled_menu = excluded.enabled_menu"),
                     {QString::fromUtf8(direito), QLatin1String(valor)});
    }
    // Joins the recorded messages so that one contains() covers them and a failed check can print
    // them.
    QString mensagens() const { return hook.messages().join(QLatin1Char('|')); }
    // Fills in a manual item and presses the add button. The type goes first, because typing it
    // fills in the unit value from the table, which would overwrite a value typed before. Messages
    // are cleared at the start, so what is read afterwards belongs to this attempt.
    void adiciona(TFCadAgregadoPagamento& tela, const char* tipo, const char* qtd, const char* unitario)
    {
        hook.clear();
        user::clearText(tela.EdtIDTipo);
        user::typeText(tela.EdtIDTipo, QLatin1String(tipo));
        user::clearText(tela.EdtQTD);
        user::typeText(tela.EdtQTD, QLatin1String(qtd));
        user::clearText(tela.EdtVLUn);
        user::typeText(tela.EdtVLUn, QLatin1String(unitario));
        user::click(tela.SpeedButton5);
    }
};

// Follows a pay from open to homologated on the screen, with the items read from the database
// after each step and not just from the grid.
TEST_F(PagamentoAgregadoTelaTest, ManualItemsWithinTheTableMaximumThenHomologationFreezesThem)
{
    const qint64 pago = liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80});
    TFCadAgregadoPagamento tela;
    tela.show();
    // Opens a known pay by its id. The next check makes sure that no search dialog came up.
    tela.AbrePagamento(pago);
    ASSERT_TRUE(hook.shown().empty()) << "a preset pay opens without the search";
    EXPECT_EQ(tela.EdtStatus->text(), QStringLiteral("LIBERADO"));
    EXPECT_EQ(tela.EdtNomeMotorista->text(), QStringLiteral("ANTONIO PEREIRA LIMA"));
    EXPECT_EQ(tela.EdtDsRemuneracao->text(), QStringLiteral("AGREGADO VAN SÃO PAULO"));
    // The automatic items of types 3 and 7, which make up the 205.
    EXPECT_EQ(tela.QryGrid->recordCount(), 2);
    EXPECT_FALSE(tela.SpeedButton5->isEnabled()) << "items change only in edit state";
    EXPECT_FALSE(tela.Incluir->isVisibleTo(&tela));

    // Puts the pay in edit state, without which the item buttons and the homologation stay
    // disabled.
    user::click(tela.Alterar);
    ASSERT_TRUE(tela.Homologar->isEnabled());
    // AJUDA DE CUSTO has the type's 50,00 as its maximum; PEDÁGIO (0) has none.
    user::clearText(tela.EdtIDTipo);
    user::typeText(tela.EdtIDTipo, QStringLiteral("11"));
    EXPECT_EQ(tela.EdtVLUn->text(), QStringLiteral("50,00"));
    adiciona(tela, "11", "1", "60");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("O Valor unitário não pode ser maior do que o valor da tabela. "
                                                    "Valor Inserido: 60,00 - Valor Máximo permitido: 50,00")))
        << mensagens().toStdString();
    // 40 is below the maximum of 50, so it passes even though 2 x 40 exceeds 50: the limit applies
    // to the unit value, not to the item's total.
    adiciona(tela, "11", "2", "40");
    adiciona(tela, "12", "1", "333");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // 205 + 80 + 333 = 618.
    EXPECT_EQ(itens(pago), QStringLiteral("3=1x180 7=1x25 11=2x40 12=1x333 total 618"));
    // The header shows the new total at once, so the screen has read the pay again after the item
    // was saved.
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("VL_TOTAL")).asString(), QStringLiteral("618"));
    // The last row is the item just added by hand, which the grid marks as not automatic.
    tela.QryGrid->last();
    EXPECT_EQ(tela.QryGrid->fieldByName(QStringLiteral("AUTO")).asString(), QStringLiteral("NÃO"));

    hook.answerMessageContaining(QStringLiteral("Confirma exclusão?"), QMessageBox::Yes);
    // The delete button acts on the current row. Moving to the last one picks type 12 and leaves
    // 205 + 80 = 285.
    tela.QryGrid->last();
    user::click(tela.SpeedButton6);
    EXPECT_EQ(itens(pago), QStringLiteral("3=1x180 7=1x25 11=2x40 total 285"));

    hook.answerMessageContaining(QStringLiteral("Confirma homologação?"), QMessageBox::Yes);
    user::click(tela.Homologar);
    EXPECT_EQ(tela.EdtStatus->text(), QStringLiteral("HOMOLOGADO"));
    EXPECT_EQ(valor("select status || '/' || usua_homologacao from dbo.pag_agregado where id_pag_agregado = :p", {pago})
                  .toString(),
              QStringLiteral("H/OPERADOR"));
    // Changing a homologated pay is allowed as such, so the refusal below comes from adding the
    // item and not from opening the pay.
    user::click(tela.Alterar);
    adiciona(tela, "11", "1", "10");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("O pagamento está homologado! Alterações não são permitidas!")));
    // Cleared so that the refusal found next stems from the recalculation and not from the item.
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Confirma recálculo?"), QMessageBox::Yes);
    user::click(tela.Recalcular);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("O pagamento precisa estar liberado para ser calculado!")));
    EXPECT_EQ(itens(pago), QStringLiteral("3=1x180 7=1x25 11=2x40 total 285"));

    // The database refuses the same without the screen.
    EXPECT_THROW(main().execute(QStringLiteral("select dbo.stored_iae_pag_agregado_item('I', :c, :p, null, 11, 1, 10, 10, "
                                               "null, null)"),
                                {QLatin1String(kAgregado), pago}),
                 korv::db::DbError);
}

TEST_F(PagamentoAgregadoTelaTest, RemarkTypeOfManifestRecalculationAndZeroPayRefusal)
{
    const qint64 pago = liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80});
    TFCadAgregadoPagamento tela;
    tela.show();
    // Here the pay is found through the search, as a clerk would do it: by CPF, then search, then
    // confirm. The lambda runs inside the open dialog and hands back its own result.
    hook.answerDialog(QStringLiteral("TFPesqAgregadoPagamento"), [](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::typeText(pesquisa.Edt(1), QLatin1String(kAgregado), false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela.Pesquisar);
    ASSERT_EQ(CampoAtual(*tela.Qry, QStringLiteral("ID_PAG_AGREGADO")), QString::number(pago)) << mensagens().toStdString();

    user::click(tela.Alterar);
    user::typeText(tela.Edit(QStringLiteral("OBSERVACAO_USUARIO")), QStringLiteral("Conferido pela base"));
    EXPECT_EQ(tela.CBTPRol->currentText(), QStringLiteral("Comum"));
    // The type is offered as a fixed list of five for a manifest of this system.
    EXPECT_EQ(tela.CBTPRol->count(), 5);
    tela.CBTPRol->setCurrentText(QStringLiteral("Contratado"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // One save writes to two tables: the remark to the pay and the type, stored as the code T, to
    // the manifest.
    EXPECT_EQ(valor("select p.observacao_usuario || '/' || r.tp_oper from dbo.pag_agregado p "
                    "join dbo.romaneio r on r.cod_grp_emp_origem = p.cod_grupo_empresa_romaneio and r.numero_seq = p.cod_romaneio "
                    "where p.id_pag_agregado = :p",
                    {pago}).toString(),
              QStringLiteral("Conferido pela base/T")) << "the manifest type chosen is saved";

    user::click(tela.Alterar);
    EXPECT_FALSE(tela.Edit(QStringLiteral("OBSERVACAO_USUARIO"))->isReadOnly()) << "no manual item yet";
    adiciona(tela, "11", "1", "50");
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Confirma recálculo?"), QMessageBox::Yes);
    // The distance grows from 80 to 150 km behind the screen's back, so that the recalculation has
    // something to find: 50 km over the franchise.
    runScript("update dbo.romaneio set odom_final = odom_inicial + 150 where numero_seq = 9000");
    user::click(tela.Recalcular);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Recalculado com sucesso!"))) << mensagens().toStdString();
    EXPECT_EQ(tela.EdtStatus->text(), QStringLiteral("RECALCULADO"));
    EXPECT_TRUE(::EmEdicao(*tela.Qry)) << "back in edit state";
    EXPECT_TRUE(tela.Edit(QStringLiteral("OBSERVACAO_USUARIO"))->isReadOnly()) << "filled remark with a manual item";
    // The manual item is kept and comes first: 50 + 60 + 180 + 25 = 315.
    EXPECT_EQ(itens(pago), QStringLiteral("11=1x50 1=50x1.2 3=1x180 7=1x25 total 315"));
    // Leaves the edit state, so that another pay can be opened in the same form.
    user::click(tela.Cancelar);

    // A pay of no value is not homologated; without the right the button stays off.
    const qint64 zerado = liquida({"2025-12-20 08:00", "2025-12-20 12:00", 80});
    // This is the second manifest of the test, hence number 9001 in the message. It predates the
    // validity and its value is zero.
    tela.AbrePagamento(zerado);
    user::click(tela.Alterar);
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Confirma homologação?"), QMessageBox::Yes);
    user::click(tela.Homologar);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("O Pagamento não pode ser homologado, pois o valor está zerado! ROL 9001")))
        << mensagens().toStdString();
    user::click(tela.Cancelar);
    direitoNomeado("Homologação", "N");
    // The button's state is decided when editing starts, so the right withdrawn before this click
    // already takes effect.
    user::click(tela.Alterar);
    EXPECT_FALSE(tela.Homologar->isEnabled());
}

// Under the Brazilian locale the program runs with, a money value saved by a new record comes
// back with a decimal comma, in the control and in the field's text alike.
TEST_F(PagamentoAgregadoTelaTest, SavedScheduleShowsItsValueWithADecimalCommaUnderTheBrazilianLocale)
{
    // A default-constructed QLocale is a copy of the default in force, taken before it is
    // replaced.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The default locale belongs to the whole process. Restoring it in a destructor also covers
    // the early return of a failed ASSERT, which would otherwise leave the later tests with
    // decimal commas.
    struct Restaura {
        QLocale locale;
        ~Restaura() { QLocale::setDefault(locale); }
    } restaura{antes};
    todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Motorista"), QStringLiteral("Agendamento"));
    TFCadAgregadoAgendamento tela;
    tela.show();
    user::click(tela.Incluir);
    // The answer of the driver lookup is prepared first; the button pressed next opens it.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QStringLiteral("11144477735"));
    user::click(tela.findChild<QAbstractButton*>(QStringLiteral("SB_PesqEstado")));
    user::typeText(tela.Edit(QStringLiteral("DS_PAG_AGREGADO_AGENDAMENTO")), QStringLiteral("adiantamento"));
    user::typeText(tela.Edit(QStringLiteral("QT_PARCELAS")), QStringLiteral("2"));
    user::typeText(tela.Edit(QStringLiteral("VL_PARCELA")), QStringLiteral("150,00"));
    // The date is set on the field directly, not typed into its control.
    tela.Qry->fieldByName(QStringLiteral("DT_PRIMEIRO_PAGTO")).setValue(QDate(2026, 5, 1));
    user::typeText(tela.Edit(QStringLiteral("INTERVALO_DIAS_ENTRE_PARCELAS")), QStringLiteral("30"));
    user::click(tela.Gravar);
    // Back in browse state means that the record was saved. Otherwise the messages tell what
    // stopped it, and the id read next would mean nothing.
    ASSERT_EQ(tela.Qry->state(), korv::db::DatasetState::Browse) << mensagens().toStdString();
    const int id = tela.Qry->fieldByName(QStringLiteral("ID_PAG_AGREGADO_AGENDAMENTO")).asInteger();
    // The database holds the plain number 150. The comma is a matter of display, which the next
    // checks look at.
    EXPECT_EQ(valor("select trim_scale(vl_parcela)::text from dbo.pag_agregado_agendamento where id_pag_agregado_agendamento = :i",
                    {id}).toString(),
              QStringLiteral("150")) << id;
    EXPECT_EQ(tela.Edit(QStringLiteral("VL_PARCELA"))->text(), QStringLiteral("150,00"));
    // The field has to remain a currency field after the save, since its type decides how the
    // value is turned into text.
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("VL_PARCELA")).dataType(), korv::db::FieldType::Currency);
    // Entering the edit state must not reformat the value.
    user::click(tela.Alterar);
    EXPECT_EQ(tela.Edit(QStringLiteral("VL_PARCELA"))->text(), QStringLiteral("150,00")) << "the value the clerk edits";
    user::click(tela.Cancelar);
}

// The clerk's schedule: the driver from the lookup with his name, a new schedule not deducted,
// files only once it is saved, a cancellation that needs its reason and then freezes the schedule.
TEST_F(PagamentoAgregadoTelaTest, ScheduleIsCancelledWithAReasonAndCarriesFilesOnceSaved)
{
    todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Motorista"), QStringLiteral("Agendamento"));
    QTemporaryDir pasta;
    // The system folder is redirected to a temporary one, and before the form is created, so that
    // nothing is written to a real folder.
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    TFCadAgregadoAgendamento tela;
    tela.show();
    user::click(tela.Incluir);
    // Defaults of a new schedule, present before anything is typed: not deducted, and entered by
    // the session's user.
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("TP_DESCONTO")).asBoolean(), false);
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("USUA_INCLUSAO")).asString(), QStringLiteral("OPERADOR"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QStringLiteral("11144477735"));
    user::click(tela.findChild<QAbstractButton*>(QStringLiteral("SB_PesqEstado")));
    EXPECT_EQ(tela.EdtNomeMotorista->text(), QStringLiteral("ANTONIO PEREIRA LIMA"));
    user::typeText(tela.Edit(QStringLiteral("DS_PAG_AGREGADO_AGENDAMENTO")), QStringLiteral("empréstimo pessoal"));
    user::typeText(tela.Edit(QStringLiteral("QT_PARCELAS")), QStringLiteral("4"));
    user::typeText(tela.Edit(QStringLiteral("VL_PARCELA")), QStringLiteral("125,50"));
    tela.Qry->fieldByName(QStringLiteral("DT_PRIMEIRO_PAGTO")).setValue(QDate(2026, 4, 1));
    user::typeText(tela.Edit(QStringLiteral("INTERVALO_DIAS_ENTRE_PARCELAS")), QStringLiteral("30"));
    hook.clear();
    // The click handler is called directly because it returns the window it opens. A schedule
    // without an id has nothing to attach files to, so it returns null and shows a message.
    EXPECT_EQ(tela.btnAttachClick(), nullptr) << "no files before the schedule is saved";
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Grave o agendamento antes de vincular arquivos.")));
    user::click(tela.Gravar);
    ASSERT_EQ(tela.Qry->state(), korv::db::DatasetState::Browse) << mensagens().toStdString();
    const int id = tela.Qry->fieldByName(QStringLiteral("ID_PAG_AGREGADO_AGENDAMENTO")).asInteger();
    // Typed 125,50 with a comma, stored as 125.5. The description is in capitals although it was
    // typed in small letters.
    EXPECT_EQ(valor("select cpf_motorista || '/' || ds_pag_agregado_agendamento || '/' || qt_parcelas || 'x' || "
                    "trim_scale(vl_parcela) || '/' || dt_primeiro_pagto || '/' || intervalo_dias_entre_parcelas || '/' || "
                    "tp_desconto || '/' || cancelado from dbo.pag_agregado_agendamento where id_pag_agregado_agendamento = :i",
                    {id}).toString(),
              QStringLiteral("11144477735/EMPRÉSTIMO PESSOAL/4x125.5/2026-04-01/30/false/false"));
    EXPECT_FALSE(tela.btnAttach->isEnabled()) << "the file button follows the editing controls";
    EXPECT_EQ(tela.Edit(QStringLiteral("VL_PARCELA"))->text(), QStringLiteral("125,50"));

    // Files: the path must be given and exist; the bare name is kept with its observation.
    user::click(tela.Alterar);
    ASSERT_TRUE(tela.btnAttach->isEnabled());
    // The schedule now has its id and is being edited, so the handler opens the window for it.
    TFCadAgregadoAgendamentoArquivos* arquivos = tela.btnAttachClick();
    ASSERT_NE(arquivos, nullptr);
    EXPECT_EQ(arquivos->LblAgendamento->text(), QString::number(id));
    auto* local = arquivos->findChild<QLineEdit*>(QStringLiteral("edtLocArq"));
    ASSERT_NE(local, nullptr);
    // The file is put one folder deeper so that its path and its bare name differ clearly.
    QDir().mkpath(pasta.filePath(QStringLiteral("docs")));
    QFile contrato(pasta.filePath(QStringLiteral("docs/contrato.pdf")));
    ASSERT_TRUE(contrato.open(QIODevice::WriteOnly));
    // Thirteen bytes, five of "%PDF-" and eight of "contrato". The length read back from the
    // database below must be 13.
    contrato.write("%PDF-contrato");
    contrato.close();
    // A path of blanks counts as none given; one that does not exist has a refusal of its own.
    // Each attempt is cancelled, so the next starts from a new record.
    for (const auto& [caminho, recusa] : {std::pair{QStringLiteral("  "), QStringLiteral("Informe o arquivo a ser vinculado!")},
                                          std::pair{pasta.filePath(QStringLiteral("nada.pdf")), QStringLiteral("Arquivo não encontrado!")}}) {
        hook.clear();
        user::click(arquivos->Incluir);
        user::typeText(local, caminho);
        user::click(arquivos->Gravar);
        EXPECT_TRUE(mensagens().contains(recusa)) << mensagens().toStdString();
        user::click(arquivos->Cancelar);
    }
    user::click(arquivos->Incluir);
    user::typeText(local, contrato.fileName());
    user::typeText(arquivos->findChild<QLineEdit*>(QStringLiteral("DbEdt_Observacao")), QStringLiteral("Contrato assinado"));
    user::click(arquivos->Gravar);
    // Of the full path typed, just contrato.pdf is kept, and the content itself is stored in the
    // row.
    EXPECT_EQ(valor("select id_agendamento || ':' || ole_filename || ':' || observacao || ':' || octet_length(ole_doc) "
                    "from korvelta_check_list.agendamentomotorista_arquivos").toString(),
              QString::number(id) + QStringLiteral(":contrato.pdf:Contrato assinado:13"));
    user::click(arquivos->Excluir);
    EXPECT_EQ(valor("select count(*) from korvelta_check_list.agendamentomotorista_arquivos").toInt(), 0) << "removed at once";
    arquivos->close();
    user::click(tela.Cancelar);

    // Cancelling: no reason, nothing changes; with one, the schedule is cancelled and frozen.
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Confirma Cancelamento?"), QMessageBox::Yes);
    // The clerk confirms but dismisses the box for the reason. Confirmation alone is not enough to
    // cancel.
    hook.answerDialog(QStringLiteral("InputBox"), int(QDialog::Rejected));
    user::click(tela.Excluir);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Para cancelar é obrigatório informar justificativa")));
    EXPECT_EQ(valor("select cancelado from dbo.pag_agregado_agendamento").toBool(), false);
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Confirma Cancelamento?"), QMessageBox::Yes);
    // The reason is set inside the open box, which is then accepted.
    hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& caixa) {
        dynamic_cast<QInputDialog&>(caixa).setTextValue(QStringLiteral("Quitado em dinheiro"));
        return int(QDialog::Accepted);
    });
    user::click(tela.Excluir);
    // The delete button cancels instead of deleting: the row keeps its four instalments and gains
    // user, reason and date.
    EXPECT_EQ(valor("select cancelado || '/' || usua_cancelamento || '/' || justificativa_cancelamento || '/' || "
                    "(dt_cancelamento is not null) || '/' || qt_parcelas from dbo.pag_agregado_agendamento").toString(),
              QStringLiteral("true/OPERADOR/Quitado em dinheiro/true/4"));
    // The screen shows the cancelled state without being reopened, and neither change nor deletion
    // is offered any more.
    EXPECT_TRUE(tela.Controle(QStringLiteral("CANCELADO"))->property("checked").toBool());
    EXPECT_FALSE(tela.Alterar->isEnabled());
    EXPECT_FALSE(tela.Excluir->isEnabled());
}

TEST_F(PagamentoAgregadoTelaTest, HistoryShowsADriversPaymentsAndReversesOneOnlyWithTheRight)
{
    // The payment is prepared in the database alone, as this test is about the history screen.
    const qint64 pago = liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80});
    direito("Homologação de Remuneração de Veículos", "Efetua Pagamento", "S");
    direito("Histórico de Remuneração de Veículos", "Autoriza Estorno", "N");
    main().execute(QStringLiteral("select dbo.stored_pag_agregado_homologacao(:c, :p, null)"), {QLatin1String(kAgregado), pago});
    runScript("select * from dbo.stored_pag_agregado_pagamento(date '2026-03-01', date '2026-03-31', 'Todos', '', '', "
              "'Todos', 'Todos', 'Todos', 'HOMOLOGADO', 0, 'Todos', date '2026-04-05', false, false)");

    auto* tela = new TFCadAgregadoHistoricoPagamento;
    tela->show();
    // The driver chosen in the lookup loads his payments, with the items of the current one below.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QLatin1String(kAgregado));
    user::click(tela->SB_PesqGrupoCliente);
    ASSERT_EQ(tela->EdtCPF->text(), QLatin1String(kAgregado)) << mensagens().toStdString();
    EXPECT_EQ(tela->QryPagto->recordCount(), 1);
    EXPECT_EQ(tela->QryItens->recordCount(), 1) << "the manifest paid";
    EXPECT_FALSE(tela->BtnEstornar->isEnabled()) << "without Autoriza Estorno";
    ASSERT_TRUE(tela->BtnImprimir->isEnabled()) << "printing needs no right";
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("extrato.pdf"));
    bool mostrado = false;
    // The preview is answered by exporting it to a PDF, and mostrado tells whether it appeared at
    // all. Without that check a missing preview would surface as an unreadable file.
    reporttest::exportaPreviewPara(hook, pdf, mostrado);
    user::click(tela->BtnImprimir);
    ASSERT_TRUE(mostrado) << mensagens().toStdString();
    const QString extrato = reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n'));
    for (const char* esperado : {"PAGAMENTO DE AGREGADO - ANTONIO PEREIRA LIMA - ID 1", "ROL 9000", "Total do pagamento: R$ 205,00"})
        EXPECT_TRUE(extrato.contains(QString::fromUtf8(esperado))) << esperado << "\n" << extrato.toStdString();

    direito("Histórico de Remuneração de Veículos", "Autoriza Estorno", "S");
    // The driver is looked up again after the right was granted, so that the screen evaluates its
    // buttons anew.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QLatin1String(kAgregado));
    user::click(tela->SB_PesqGrupoCliente);
    ASSERT_TRUE(tela->BtnEstornar->isEnabled());
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Confirma estorno?"), QMessageBox::Yes);
    // The box for the reason is dismissed. In contrast to a schedule, a payment can be reversed
    // without one.
    hook.answerDialog(QStringLiteral("InputBox"), 0);
    user::click(tela->BtnEstornar);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Pagamento estornado com sucesso!"))) << mensagens().toStdString();
    EXPECT_EQ(valor("select tp_cancelado || '/' || coalesce(obs_cancelamento, '') from dbo.pag_agregado_pagamento")
                  .toString(),
              QStringLiteral("true/")) << "a cancelled reason box still reverses";
    EXPECT_EQ(valor("select status from dbo.pag_agregado where id_pag_agregado = :p", {pago}).toString(), "H");
    // The pay no longer belongs to the payment, so the list of manifests paid is empty.
    EXPECT_EQ(tela->QryItens->recordCount(), 0);
    tela->close();
}

// Two payments in one run are needed to show that a single invoice filled in is not enough to
// leave the dialog.
TEST_F(PagamentoAgregadoTelaTest, ServiceInvoicesOfARunMustAllBeFilledToLeave)
{
    // The fleet driver has no table of his own, so his vehicle gets one and the run pays two
    // drivers.
    runScript("update dbo.veiculo set id_pag_agregado_remuneracao = 1 where placa = 'KVT1A23'");
    const qint64 agregado = liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80});
    const qint64 frota = liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80}, kFrota, "KVT1A23");
    direito("Homologação de Remuneração de Veículos", "Efetua Pagamento", "S");
    for (const auto& [cpf, pago] : {std::pair{kAgregado, agregado}, std::pair{kFrota, frota}})
        main().execute(QStringLiteral("select dbo.stored_pag_agregado_homologacao(:c, :p, null)"), {QLatin1String(cpf), pago});
    // The dialog takes the id of the run from this global, so it has to be set before the dialog
    // is created.
    RetornoPesquisa1 = valor("select id_relatorio_email::text from dbo.stored_pag_agregado_pagamento(date '2026-03-01', "
                             "date '2026-03-31', 'Todos', '', '', 'Todos', 'Todos', 'Todos', 'HOMOLOGADO', 0, 'Todos', "
                             "date '2026-04-05', false, true)").toString();

    TFCadAgregadoNFTerceiro dialogo;
    dialogo.show();
    ASSERT_EQ(dialogo.QryNF->recordCount(), 2);
    // Nothing is filled in yet. The dialog says so and stays open.
    user::click(dialogo.OK);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Preencha as NFs de todos os pagamentos!")));
    EXPECT_TRUE(dialogo.isVisible());

    hook.clear();
    // The last row is filled first, so that the return to the first row after saving can be
    // noticed.
    dialogo.QryNF->last();
    user::typeText(dialogo.EdtNF, QStringLiteral("NF-77"));
    user::click(dialogo.Salvar);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("NF Salva com Sucesso!")));
    EXPECT_EQ(dialogo.QryNF->recNo(), 1) << "the list returns to its first row";
    hook.clear();
    user::click(dialogo.OK);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Preencha as NFs de todos os pagamentos!")));
    // The list already stands on the first row, the one still without an invoice, so no move is
    // needed.
    user::typeText(dialogo.EdtNF, QStringLiteral("NF-76"));
    user::click(dialogo.Salvar);
    hook.clear();
    user::click(dialogo.OK);
    EXPECT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(valor("select string_agg(numero_nf, ',' order by numero_nf) from dbo.pag_agregado_pagamento").toString(),
              QStringLiteral("NF-76,NF-77"));
}

// The summary per driver: days worked, daily rates, the averages per day and the values per
// operation of his pays; sorting by a title; the driver's lookup bringing his plate, category and
// kind; the category filter; a paid selection only consulted; the driver's screen on a double click.
TEST_F(PagamentoAgregadoTelaTest, DeskSummaryAveragesPerDayValuesPerOperationAndItsLookups)
{
    // Two days, 230 km, eight operations and 470 in value: the figures behind the averages
    // expected below.
    liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80, 3});   // 205
    liquida({"2026-03-11 08:00", "2026-03-11 12:00", 150, 5});  // 265
    // Ten kilograms on each of the eight items make 80. The vehicle is tied to the driver by his
    // CPF and made active, which lets the driver's lookup bring plate and category.
    runScript("update dbo.romaneioitem set peso = 10 where numero_seq >= 9000;"
              "update dbo.veiculo set id_categoria = 2, cnpj_cpf = '11144477735', ativo = 'S' where placa = 'KVT2B34'");
    auto* tela = new TFCadAgregadoHomologacao;
    tela->show();
    // Dates are typed as digits in the order day, month, year.
    user::typeText(tela->DataIni, QStringLiteral("01032026"));
    user::typeText(tela->Datafim, QStringLiteral("31032026"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QLatin1String(kAgregado));
    user::click(tela->BtnPesqCPF);
    EXPECT_EQ(tela->EdtPlaca->text() + QLatin1Char('/') + tela->EdtModelo->text() + QLatin1Char('/') + tela->CBVinculo->currentText(),
              QStringLiteral("KVT2B34/VAN/AGREGADO"));
    user::click(tela->btnLocConsulta);
    ASSERT_EQ(tela->QryResumo->recordCount(), 1) << mensagens().toStdString();
    QStringList figuras;
    for (const char* coluna : {"Vl Total", "DiasUteis", "Qtd_diarias", "QTDE Rols", "Kg", "Ent", "Col", "% WAP", "Km Rod", "Hr Trab",
                               "Vl Kg", "Vl Op", "Vl Km", "DIÁRIA", "St Liberado"})
        figuras << QString::fromUtf8(coluna) + QLatin1Char('=') +
                       tela->QryResumo->fieldByName(QString::fromUtf8(coluna)).asCurrency().toText(4);
    // Over 2 days: 80 / 2 = 40 kg, 8 / 2 = 4 deliveries, 230 / 2 = 115 km, 8 / 2 = 4 hours and 470
    // / 2 = 235 a day. Values per unit use the totals: 470 / 80 = 5.875 per kg, 470 / 8 = 58.75
    // per operation, 470 / 230 = 2.0435 per km.
    EXPECT_EQ(figuras.join(QLatin1Char(' ')),
              QStringLiteral("Vl Total=470,0000 DiasUteis=2,0000 Qtd_diarias=2,0000 QTDE Rols=2,0000 Kg=40,0000 Ent=4,0000 "
                             "Col=0,0000 % WAP=0,8000 Km Rod=115,0000 Hr Trab=4,0000 Vl Kg=5,8750 Vl Op=58,7500 "
                             "Vl Km=2,0435 DIÁRIA=235,0000 St Liberado=2,0000"));
    // Columns are addressed by position, so inserting one in the grid shifts these checks.
    EXPECT_EQ(tela->grdResumo->column(6).title, QStringLiteral("Dias Úteis"));
    EXPECT_EQ(tela->grdResumo->column(9).titleColor, QColor(Qt::darkRed));
    EXPECT_EQ(tela->grdResumo->column(19).titleColor, QColor(Qt::darkGreen));

    // Two drivers: a title sorts ascending, then descending.
    runScript("update dbo.veiculo set id_pag_agregado_remuneracao = 1 where placa = 'KVT1A23'");
    // This driver's single pay is 205 against 470 of the other, which fixes the order expected
    // when sorting by value.
    liquida({"2026-03-12 08:00", "2026-03-12 12:00", 50}, kFrota, "KVT1A23");
    // The filters filled in by the lookup are removed, otherwise the second driver would stay
    // hidden.
    tela->EdtPlaca->clear();
    tela->EdtCPF->clear();
    tela->CBVinculo->setCurrentIndex(0);
    user::click(tela->btnLocConsulta);
    ASSERT_EQ(tela->QryResumo->recordCount(), 2);
    const auto primeiro = [&] {
        tela->QryResumo->first();
        return tela->QryResumo->fieldByName(QStringLiteral("CPF")).asString();
    };
    // The first click sorts ascending and puts 205 on top, the second descending with 470 on top.
    for (const char* esperado : {kFrota, kAgregado}) {
        tela->grdResumoTitleClick(4);  // "Vl Total"
        EXPECT_EQ(primeiro(), QLatin1String(esperado));
    }

    // The category chosen filters; none chosen clears the filter.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("5"));
    user::click(tela->BitBtn1);
    EXPECT_EQ(tela->EdtModelo->text(), QStringLiteral("CARRETA")) << mensagens().toStdString();
    user::click(tela->btnLocConsulta);
    EXPECT_EQ(tela->QryResumo->recordCount(), 0);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("5"), true);
    user::click(tela->BitBtn1);
    EXPECT_EQ(tela->EdtModelo->text(), QString());
    user::click(tela->btnLocConsulta);
    EXPECT_EQ(tela->QryResumo->recordCount(), 2);

    // Paid pays are consulted only.
    tela->CBStatus->setCurrentText(QStringLiteral("PAGO"));
    // The handler is called directly after the text is set, so the check does not depend on the
    // combo box signalling the change.
    tela->CBStatusChange();
    EXPECT_FALSE(tela->RGFopag->isEnabled() || tela->btnSalvar->isEnabled() || tela->SpeedButton2->isEnabled());
    tela->CBStatus->setCurrentText(QStringLiteral("Todos"));
    tela->CBStatusChange();
    EXPECT_TRUE(tela->btnSalvar->isEnabled() && tela->SpeedButton2->isEnabled());
    // Saving is available again, yet paying remains off because this test never granted that
    // right.
    EXPECT_FALSE(tela->RGFopag->isEnabled()) << "no payment right";

    // The double click acts on the current driver, so the row is fixed first.
    tela->QryResumo->first();
    tela->grdResumoDblClick();
    auto* motorista = qobject_cast<TFCadMotorista*>(QApplication::activeWindow() ? QApplication::activeWindow() : nullptr);
    const auto telas = QApplication::topLevelWidgets();
    // The handler does not return the window it opens, so it is looked for among the application's
    // top-level windows.
    auto it = std::find_if(telas.begin(), telas.end(), [](QWidget* w) { return qobject_cast<TFCadMotorista*>(w); });
    ASSERT_NE(it, telas.end());
    motorista = qobject_cast<TFCadMotorista*>(*it);
    EXPECT_EQ(motorista->Qry->fieldByName(QStringLiteral("CPF")).asString(), tela->QryResumo->fieldByName(QStringLiteral("CPF")).asString());
    // The driver's screen opens above the desk, which stays open behind it.
    EXPECT_TRUE(motorista->windowFlags() & Qt::WindowStaysOnTopHint);
    motorista->close();
    tela->close();
}

// A manifest of the VEV WEB system done pays its driver from its own figures; the pay shows its
// status and types, its type changes there, and the desk shows it only with "Visualiza ROLS VEV".
TEST_F(PagamentoAgregadoTelaTest, VevManifestDonePaysItsDriverSeenOnlyWithTheVevRight)
{
    // The manifest is entered without a final status. Of 24 operations planned 22 were carried
    // out, and the pay has to use the second number.
    runScript("delete from vev.tbdromaneio;"
              "insert into vev.tbdromaneio (id_grupo, cd_romaneio, id_tpromaneio, cpf_motorista, placa, dt_emissao, dt_chegada, "
              "km_inicial, km_final, qt_operacoes, qt_operacoes_realizadas) values "
              "(10, 7001, 1, '11144477735', 'KVT2B34', '2026-03-10 08:00', '2026-03-10 15:00', 1000, 1140, 24, 22)");
    EXPECT_EQ(valor("select count(*) from dbo.pag_agregado").toInt(), 0) << "nothing before it is done";
    // Status 2 marks it as done, and this change makes the database create the pay, as the
    // liquidation does for the other system.
    runScript("update vev.tbdromaneio set id_status = 2 where cd_romaneio = 7001");
    // System 2 distinguishes these pays from those of system 1, whose manifest numbers are
    // independent.
    const qint64 pago = valor("select id_pag_agregado from dbo.pag_agregado where id_sistema = 2").toLongLong();
    ASSERT_GT(pago, 0);
    // 140 km, 40 beyond the franchise; 22 operations fall in the band 21-40.
    EXPECT_EQ(itens(pago), QStringLiteral("1=40x1.2 3=1x180 7=1x25 8=1x40 total 293"));
    // An unknown manifest gives an empty text and not null, as null would wipe out the whole
    // joined result.
    EXPECT_EQ(valor("select dbo.getstatusrolibmweb(10, 7001) || '/' || dbo.getstatusrolibmweb(10, 1)").toString(),
              QStringLiteral("EFETUADO/"));

    TFCadAgregadoPagamento pagamento;
    pagamento.show();
    pagamento.AbrePagamento(pago);
    EXPECT_EQ(pagamento.Qry->fieldByName(QStringLiteral("STATUS_ROL")).asString() + QLatin1Char('/') +
                  pagamento.Qry->fieldByName(QStringLiteral("SISTEMA")).asString(),
              QStringLiteral("EFETUADO/VEV WEB"));
    // The list of types now follows the manifest's system: numbered types instead of the five of
    // the other one.
    EXPECT_EQ(pagamento.CBTPRol->currentText(), QStringLiteral("1 - DISTRIBUIÇÃO"));
    user::click(pagamento.Alterar);
    pagamento.CBTPRol->setCurrentText(QStringLiteral("3 - TRANSFERÊNCIA"));
    user::click(pagamento.Gravar);
    // The type is written to the manifest in its own table, not kept on the pay.
    EXPECT_EQ(valor("select id_tpromaneio from vev.tbdromaneio where cd_romaneio = 7001").toInt(), 3) << mensagens().toStdString();

    // Counts the drivers in the desk's summary for March with a given branch and type, so each
    // rule of visibility can be checked without opening the screen.
    const auto resumo = [&](const char* filial, const char* tipo) {
        return valor("select count(*) from dbo.stored_pag_agregado_pesquisa_homologacao(date '2026-03-01', date '2026-03-31', "
                     ":f, '', '', 'Todos', 'Todos', :t, 'Todos', 0, 'Todos')",
                     {QString::fromUtf8(filial), QString::fromUtf8(tipo)})
            .toInt();
    };
    // Seeing every branch is granted first, so the zero that follows can only be due to the
    // missing right for this system.
    direito("Homologação de Remuneração de Veículos", "Visualiza Todas as Filiais", "S");
    EXPECT_EQ(resumo("Todos", "Todos"), 0) << "without the VEV right";
    direito("Homologação de Remuneração de Veículos", "Visualiza ROLS VEV", "S");
    EXPECT_EQ(resumo("Todos", "Todos"), 1);
    // Branch and type filters both match the manifest, whose type was changed to 3 above. Each of
    // the next three calls breaks one of them.
    EXPECT_EQ(resumo("SPO", "3 - TRANSFERÊNCIA (VEV)"), 1);
    EXPECT_EQ(resumo("BHZ", "Todos"), 0) << "another VEV branch";
    EXPECT_EQ(resumo("Todos", "1 - DISTRIBUIÇÃO (VEV)"), 0);
    EXPECT_EQ(resumo("Todos", "Comum"), 0) << "a type of this system's manifests";
    direito("Homologação de Remuneração de Veículos", "Visualiza Todas as Filiais", "N");
    EXPECT_EQ(resumo("Todos", "Todos"), 0) << "a VEV branch that is not the user's";
    // Links the two systems' ids of one branch. With the link the user sees the manifest as his
    // own branch's, even without the right to all branches.
    adminExecute(QStringLiteral("update dbo.pag_agregado_grupo set id_vev = 10 where id_korvelta = 1"));
    EXPECT_EQ(resumo("Todos", "Todos"), 1) << "the VEV side of the user's own branch";
    // The link is removed again here, because SetUp above does not touch this table.
    adminExecute(QStringLiteral("update dbo.pag_agregado_grupo set id_vev = null where id_korvelta = 1"));
    direito("Homologação de Remuneração de Veículos", "Visualiza Todas as Filiais", "S");

    auto* tela = new TFCadAgregadoHomologacao;
    tela->show();
    // With rights on both systems the desk offers a choice; with one alone, a later test finds the
    // box fixed.
    EXPECT_EQ(tela->CBSistema->count(), 3);
    EXPECT_GE(tela->CBTPRol->findText(QStringLiteral("4 - DEDICADO (VEV)")), 6) << "after this system's five types";
    tela->close();
}

// The clerk's path through the screens alone: a contracted third party's manifest liquidated,
// a manual item added to its pay and the pay homologated on the pay screen, the pay paid on the
// desk against his service invoice (typed in the run's dialog), and the payment reversed in the
// history.
TEST_F(PagamentoAgregadoTelaTest, ClerksPathPaysAThirdPartyWithHisInvoiceAndReversesIt)
{
    const char* terceiro = "39053344705";
    // The third party has no table in the beginning, so it is assigned to him before his manifest
    // is liquidated.
    runScript("update dbo.motorista set id_pag_agregado_remuneracao = 1 where cpf = '39053344705'");
    direito("Homologação de Remuneração de Veículos", "Efetua Pagamento", "S");
    direito("Histórico de Remuneração de Veículos", "Autoriza Estorno", "S");
    const qint64 pago = liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80}, terceiro, "KVT3C45");
    ASSERT_GT(pago, 0);

    TFCadAgregadoPagamento pagamento;
    pagamento.show();
    // The search dialog is answered with this driver's CPF. The pointer is captured by value, as
    // the lambda runs later, during the click.
    hook.answerDialog(QStringLiteral("TFPesqAgregadoPagamento"), [terceiro](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::typeText(pesquisa.Edt(1), QLatin1String(terceiro), false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(pagamento.Pesquisar);
    user::click(pagamento.Alterar);
    adiciona(pagamento, "12", "1", "35");  // PEDÁGIO
    hook.answerMessageContaining(QStringLiteral("Confirma homologação?"), QMessageBox::Yes);
    user::click(pagamento.Homologar);
    EXPECT_EQ(pagamento.EdtStatus->text(), QStringLiteral("HOMOLOGADO")) << mensagens().toStdString();
    // The pay screen is left before the desk opens, so the steps share nothing but the database.
    user::click(pagamento.Sair);

    auto* desk = new TFCadAgregadoHomologacao;
    desk->show();
    user::typeText(desk->DataIni, QStringLiteral("01032026"));
    user::typeText(desk->Datafim, QStringLiteral("31032026"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QLatin1String(terceiro));
    user::click(desk->BtnPesqCPF);
    // Switches the desk from consulting to paying. The driver just looked up is a third party, so
    // the button offers a receipt; for the other driver it reads "&Pagar".
    user::click(desk->RGFopag);
    EXPECT_EQ(desk->btnLocConsulta->text(), QStringLiteral("&Gerar RPA"));
    hook.clear();
    // The click on the button asks for the date, the health plan and the invoice one after another
    // and then opens the invoice dialog. All four answers are registered beforehand, since the
    // click returns after the last one.
    hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& caixa) {
        dynamic_cast<QInputDialog&>(caixa).setTextValue(QStringLiteral("05/04/2026"));
        return int(QDialog::Accepted);
    });
    hook.answerMessageContaining(QStringLiteral("Descontar Plano de Saúde?"), QMessageBox::No);
    hook.answerMessageContaining(QStringLiteral("Pagar Motoristas Terceiros com NF de Serviço?"), QMessageBox::Yes);
    // A single payment is listed, so one invoice saved is enough for OK to close the dialog.
    hook.answerDialog(QStringLiteral("TFCadAgregadoNFTerceiro"), [](QWidget& janela) {
        auto& nf = dynamic_cast<TFCadAgregadoNFTerceiro&>(janela);
        user::typeText(nf.EdtNF, QStringLiteral("NF-901"));
        user::click(nf.Salvar);
        user::click(nf.OK);
        return int(QDialog::Accepted);
    });
    user::click(desk->btnLocConsulta);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Pagamento Efetuado com sucesso!"))) << mensagens().toStdString();
    // 180 + 35 = 215. The fixed 25 found in the other driver's pays does not occur here; with it
    // the total would be 240.
    EXPECT_EQ(valor("select trim_scale(vl_total) || '/' || numero_nf from dbo.pag_agregado_pagamento").toString(),
              QStringLiteral("215/NF-901")) << "the daily 180,00 and the toll 35,00";
    desk->close();

    auto* historico = new TFCadAgregadoHistoricoPagamento;
    historico->show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QLatin1String(terceiro));
    user::click(historico->SB_PesqGrupoCliente);
    ASSERT_EQ(historico->QryPagto->recordCount(), 1);
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Confirma estorno?"), QMessageBox::Yes);
    hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& caixa) {
        dynamic_cast<QInputDialog&>(caixa).setTextValue(QStringLiteral("NF emitida errada"));
        return int(QDialog::Accepted);
    });
    user::click(historico->BtnEstornar);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Pagamento estornado com sucesso!"))) << mensagens().toStdString();
    // The two tables are combined without a condition because each holds one row at this point.
    EXPECT_EQ(valor("select p.status || '/' || g.obs_cancelamento from dbo.pag_agregado p, dbo.pag_agregado_pagamento g "
                    "where p.id_pag_agregado = :p", {pago}).toString(),
              QStringLiteral("H/NF emitida errada"));
    historico->close();
}

TEST_F(PagamentoAgregadoTelaTest, DeskHomologatesAllAsksOnAZeroPayAndPaysTheHomologated)
{
    // This is manifest 9000 and the oldest pay. It has no value, so it is the one the desk asks
    // about when all are homologated.
    const qint64 zerado = liquida({"2025-12-20 08:00", "2025-12-20 12:00", 80});
    liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80});
    liquida({"2026-03-11 08:00", "2026-03-11 12:00", 150});
    direito("Homologação de Remuneração de Veículos", "Visualiza ROLS Korvelta", "S");
    direito("Homologação de Remuneração de Veículos", "Efetua Pagamento", "S");
    auto* tela = new TFCadAgregadoHomologacao;
    tela->show();
    // The operator holds the right for one system, so the desk selects it and leaves no choice.
    EXPECT_EQ(tela->CBSistema->currentText(), QStringLiteral("Korvelta"));
    EXPECT_FALSE(tela->CBSistema->isEnabled()) << "one system only";
    EXPECT_FALSE(tela->cbFilial->isEnabled()) << "the user's own branch only";
    // Searching without dates is refused by the message of the database procedure.
    user::click(tela->btnLocConsulta);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Por favor informe a data inicial!")));
    // The period starts in December so that the pay without value is included.
    user::typeText(tela->DataIni, QStringLiteral("01122025"));
    user::typeText(tela->Datafim, QStringLiteral("31032026"));
    hook.clear();
    user::click(tela->btnLocConsulta);
    // The summary has one row per driver; his three manifests appear in the detail on the second
    // tab.
    ASSERT_EQ(tela->QryResumo->recordCount(), 1) << mensagens().toStdString();
    EXPECT_EQ(tela->QryResumo->fieldByName(QStringLiteral("QTDE Rols")).asInteger(), 3);
    tela->PageControl->setCurrentIndex(1);
    ASSERT_EQ(tela->QryDetalhe->recordCount(), 3);

    // The answer is matched by the end of the message, which the desk appends to the same refusal
    // that the pay screen shows.
    hook.answerMessageContaining(QStringLiteral(" - Continuar homologação?"), QMessageBox::Yes);
    user::click(tela->btnSalvar);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("O Pagamento não pode ser homologado, pois o valor está zerado! ROL 9000"
                                                    " - Continuar homologação?")))
        << mensagens().toStdString();
    // Agreeing to continue skips the pay without value and homologates the others. It does not
    // force the zero pay through.
    EXPECT_EQ(valor("select string_agg(status, '' order by id_pag_agregado) from dbo.pag_agregado").toString(), "LHH");

    hook.clear();
    user::click(tela->RGFopag);
    EXPECT_EQ(tela->btnLocConsulta->text(), QStringLiteral("&Pagar"));
    // The date of payment is typed into the box, and the health plan is declined, so the total
    // stays the plain sum.
    hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& caixa) {
        dynamic_cast<QInputDialog&>(caixa).setTextValue(QStringLiteral("05/04/2026"));
        return int(QDialog::Accepted);
    });
    hook.answerMessageContaining(QStringLiteral("Descontar Plano de Saúde?"), QMessageBox::No);
    user::click(tela->btnLocConsulta);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Pagamento Efetuado com sucesso!"))) << mensagens().toStdString();
    // The homologated pays are paid, the first remains open.
    EXPECT_EQ(valor("select string_agg(status, '' order by id_pag_agregado) from dbo.pag_agregado").toString(), "LPP");
    // 205 + 265 = 470 in one payment for the driver.
    EXPECT_EQ(valor("select string_agg(trim_scale(vl_total)::text || '/' || data_para_pagamento, ';') "
                    "from dbo.pag_agregado_pagamento").toString(),
              QStringLiteral("470/2026-04-05"));
    // After paying, the desk stays on what was just paid, with the status fixed.
    EXPECT_EQ(tela->CBStatus->currentText(), QStringLiteral("PAGO"));
    EXPECT_FALSE(tela->CBStatus->isEnabled());
    EXPECT_TRUE(tela->ImprimirRPDI->isVisible() && tela->ImprimirRPAs->isVisible()) << "the receipts of paid pays";
    EmiteCredencialWeb(1, QStringLiteral("OPERADOR"), QStringLiteral("sessao"));
    QTemporaryDir pasta;
    // Both receipts are printed from the same selection. The second one states how many manifests
    // its 470,00 covers.
    for (const auto& [acao, esperados] :
         {std::pair{tela->ImprimirRPDI, QStringList{"RPDI - RELAÇÃO DE PAGAMENTOS DE MOTORISTAS", "ANTONIO PEREIRA LIMA", "470,00"}},
          std::pair{tela->ImprimirRPAs, QStringList{"RECIBO DE PAGAMENTO A AUTÔNOMO - RPA", "470,00", "(2 ROLs)"}}}) {
        // The action's object name gives each receipt a file of its own.
        const QString pdf = pasta.filePath(acao->objectName() + QStringLiteral(".pdf"));
        bool mostrado = false;
        reporttest::exportaPreviewPara(hook, pdf, mostrado);
        acao->trigger();
        ASSERT_TRUE(mostrado) << mensagens().toStdString();
        const QString texto = reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n'));
        for (const QString& esperado : esperados)
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    }
    Q_UNUSED(zerado);
    // A column setting is stored first under the name of the detail grid, so that its absence
    // after leaving is a result and not the starting state.
    ArquivoIni(ArquivoIniGrades()).grava(QStringLiteral("FCadAgregadoHomologacao_1.GrdDetND"), QStringLiteral("ROL"),
                                         QStringLiteral("1"));
    user::click(tela->Sair);
    // The file is read again through a new object, so the check sees what was written to it on
    // leaving.
    EXPECT_FALSE(ArquivoIni(ArquivoIniGrades())
                     .le(QStringLiteral("FCadAgregadoHomologacao_1.GrdDetND"), QStringLiteral("ROL"))
                     .has_value())
        << "Sair forgets the detail grid's layout";
}

}  // namespace

