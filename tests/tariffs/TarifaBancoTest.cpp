// The client tariff tables as their record procedures keep them and the freight calculation
// reads them: band order and overlap, "V" and "X" deletions, the deactivation of a date in every
// route (or in one, once), the change log written with the session's reason, the validity in
// force, and the tariff-model lookups.
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

// Texts in the failures as they read.
namespace {

// Calls the tariff record procedures straight through SQL, with no screen in between, and checks
// the text of each refusal and the rows left in the tables. SetUp gives group TSB an empty model 1
// in three modes and leaves a reason in the session, which the change log rows must then carry.
// The helpers have to be used from the top down: rota for the route, vigenciaAerea for its date,
// faixaAerea for the bands of that date. executa turns a refusal into text, so an empty string
// means the procedure accepted the call.
class TarifaBancoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The deletes come before the inserts so that sequence 1 is free again and the tests can
        // count the group's rows from zero. The group itself may already be there, hence the "on
        // conflict do nothing".
        runScript(QStringLiteral(
            "insert into dbo.grupocliente (sigla, descricao) values ('TSB', 'GRUPO TESTE BANCO') on conflict do nothing;"
            "delete from dbo.taraereamod where sig_grupocliente = 'TSB';"
            "delete from dbo.tarrodmod where sig_grupocliente = 'TSB';"
            "delete from dbo.tarcorreiomod where sig_grupocliente = 'TSB';"
            "delete from tarifario.tarifario_alteracoes where sig_grupocliente = 'TSB';"
            "insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) "
            "  values ('TSB', 1, 'AEREO TESTE', '167');"
            "insert into dbo.tarrodmod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) "
            "  values ('TSB', 1, 'RODO TESTE', '300');"
            "insert into dbo.tarcorreiomod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) "
            "  values ('TSB', 1, 'FRAC TESTE', '167');"));
        // The reason the clerk gave, as the reason dialog leaves it in the session.
        main().execute(QStringLiteral("select dbo.gravamotivosessao('REAJUSTE DE TESTE', 1, 5, null, null)"));
    }

    // Runs a record procedure of the session; the error text when it refuses.
    QString executa(const QString& sql, const QVariantList& valores = {})
    {
        // The procedure's result is dropped, since only acceptance or refusal matters here. Just
        // DbError becomes text; another exception still ends the test.
        try {
            main().queryValue(sql, valores);
        } catch (const korv::db::DbError& e) {
            return e.userMessage();
        }
        // This null QString compares equal to "", so callers can test acceptance against either an
        // empty literal or QString().
        return {};
    }
    // A route of model 1 (its origin is added when the model has none yet).
    void rota(const QString& prefixo, const QString& origem, const QString& destino)
    {
        // The origin is sent each time, even when an earlier call has added it, so one test can
        // ask for several destinations from the same origin.
        const QString novaOrigem =
            executa(QStringLiteral("select dbo.stored_iae_%1origem('I', 'TSB', 1, :o)").arg(prefixo), {origem});
        // A duplicate origin is the one refusal accepted. A failed ASSERT leaves only this helper,
        // not the test that called it, so later failures may merely follow from this one.
        ASSERT_TRUE(novaOrigem.isEmpty() || novaOrigem == QStringLiteral("Origem já cadastrada.")) << novaOrigem.toStdString();
        ASSERT_EQ(executa(QStringLiteral("select dbo.stored_iae_%1destino('I', 'TSB', 1, :o, :d)").arg(prefixo),
                          {origem, destino}),
                  QString());
    }
    // Model 1 and origin GRU are fixed here; the type, the destination, the date and the
    // deactivation mark vary. The date travels as text and is cast in the SQL.
    QString vigenciaAerea(const QString& tipo, const QString& destino, const QString& data, bool desativar = false)
    {
        return executa(QStringLiteral("select dbo.stored_iae_taraereavigencia(:t, 'TSB', 1, 'GRU', :d, :v::date, 2.5, "
                                      "90, 0, 0, 0, :x, null, '167')"),
                       {tipo, destino, data, desativar});
    }
    // Works only on GRU to CNF at 2026-01-01, so a test has to create that validity before it adds
    // bands.
    QString faixaAerea(const QString& tipo, int sequencia, double de, double ate)
    {
        // Sequence 0 is sent as null, which leaves the numbering of a new band to the procedure. A
        // change needs the real number, such as 2 for the second band.
        return executa(QStringLiteral("select dbo.stored_iae_taraereapeso(:t, 'TSB', 1, 'GRU', 'CNF', '2026-01-01', "
                                      ":s, :de, :ate, 3.5, 0, 'N', 0, 0)"),
                       {tipo, sequencia == 0 ? QVariant() : QVariant(sequencia), de, ate});
    }
    // A null or non-numeric result reads as 0.
    int conta(const QString& sql) { return valor(sql).toInt(); }
};

TEST_F(TarifaBancoTest, BandsAreKeptInOrderWithoutOverlapping)
{
    rota("taraerea", "GRU", "CNF");
    ASSERT_EQ(vigenciaAerea("I", "CNF", "2026-01-01"), "");
    ASSERT_EQ(faixaAerea("I", 0, 0, 25), "");
    ASSERT_EQ(faixaAerea("I", 0, 26, 50), "");
    // The rows run in order on the same table, so an accepted one changes what the next ones meet.
    // The start is 0-25 as band 1 and 26-50 as band 2. Accepting 50-100 makes band 3, although it
    // touches 50, and that band is what later refuses stretching band 2 to 60.
    const struct {
        const char* caso;
        const char* tipo;
        int sequencia;
        double de, ate;
        const char* recusa;  // a fragment of the refusal; empty: accepted
    } casos[] = {
        {"from above to", "I", 0, 80, 60, "O Peso de (80) não pode ser maior que o Peso Até (60)."},
        {"inside another", "I", 0, 30, 40, "sobrepõe a faixa de 26 a 50 kg"},
        {"covering another", "I", 0, 20, 60, "sobrepõe a faixa de 0 a 25 kg"},
        {"the same limits", "I", 0, 26, 50, "sobrepõe"},
        {"meeting at a limit", "I", 0, 50, 100, ""},
        {"a band changed within its own limits", "A", 2, 26, 49.5, ""},
        {"a band changed over the next one", "A", 2, 26, 60, "sobrepõe a faixa de 50 a 100 kg"},
    };
    for (const auto& c : casos) {
        const QString recusa = faixaAerea(c.tipo, c.sequencia, c.de, c.ate);
        // Acceptance needs its own branch, because contains() with an empty fragment is true for
        // any text and would let a refusal pass.
        if (QString(c.recusa).isEmpty())
            EXPECT_EQ(recusa, "") << c.caso;
        else
            EXPECT_TRUE(recusa.contains(QString::fromUtf8(c.recusa))) << c.caso << ": " << recusa.toStdString();
    }
    // Two bands from the start plus the one insert accepted in the table; the "A" rows change band
    // 2 and add none.
    EXPECT_EQ(conta("select count(*) from tarifario.taraereapeso where sig_grupocliente = 'TSB'"), 3);
    EXPECT_EQ(conta("select max(sequencia) from tarifario.taraereapeso where sig_grupocliente = 'TSB'"), 3)
        << "new bands take the next number of the validity";
}

TEST_F(TarifaBancoTest, RoadBandsOverlapOnlyWithinTheirVehicleClassAndKeepTheirDecimals)
{
    rota("tarrod", "GRU", "CNF");
    ASSERT_EQ(executa("select dbo.stored_iae_tarrodvigencia('I', 'TSB', 1, 'GRU', 'CNF', '2026-01-01', 0, 0, 0, 0, "
                      "0, false, null, null)"),
              "");
    // Everything but the vehicle class is fixed, so two calls with the same class ask for exactly
    // the same 0-100 band.
    const QString faixa = QStringLiteral("select dbo.stored_iae_tarrodpeso('I', 'TSB', 1, 'GRU', 'CNF', "
                                         "'2026-01-01', null, 0, 100, 50, 0, 'E', 12.75, 8.5, :classe)");
    EXPECT_EQ(executa(faixa, {"TRUCK"}), "");
    EXPECT_EQ(executa(faixa, {"VAN"}), "") << "another vehicle class";
    // The same limits were accepted for VAN one line above, so this refusal comes from the class
    // already having the band, not from TRUCK.
    EXPECT_TRUE(executa(faixa, {"VAN"}).contains("sobrepõe"));
    // Read as text so that the four stored decimals show: 12.75 must come back as 12.7500, neither
    // rounded nor cut.
    EXPECT_EQ(valor("select tarifa_adicional::text || '|' || taxa_minima::text || '|' || valor_fixo "
                    "from tarifario.tarrodpeso where sig_grupocliente = 'TSB' and sig_veiculo_classificacao = 'VAN'")
                  .toString(),
              "12.7500|8.5000|E");
}

TEST_F(TarifaBancoTest, ValidityDeletionsReachEveryRouteAndAreLoggedWithTheReason)
{
    // Three routes are needed to see a deletion asked for CNF reach GIG and SDU as well.
    for (const char* destino : {"CNF", "GIG", "SDU"})
        rota("taraerea", "GRU", destino);
    for (const char* destino : {"CNF", "GIG", "SDU"})
        ASSERT_EQ(vigenciaAerea("I", destino, "2026-01-01"), "");
    // A second date on CNF alone, which the deletion of January must leave in place.
    ASSERT_EQ(vigenciaAerea("I", "CNF", "2026-06-01"), "");
    ASSERT_EQ(faixaAerea("I", 0, 0, 25), "");
    ASSERT_EQ(faixaAerea("I", 0, 26, 50), "");

    // "X": every band of the validity; "V": the date in every route of the model.
    EXPECT_EQ(faixaAerea("X", 0, 0, 0), "");
    EXPECT_EQ(conta("select count(*) from tarifario.taraereapeso where sig_grupocliente = 'TSB'"), 0);
    EXPECT_EQ(vigenciaAerea("V", "CNF", "2026-01-01"), "");
    // Four validities were saved, January in three routes and June in CNF. "V" takes the three of
    // January, so one remains.
    EXPECT_EQ(conta("select count(*) from tarifario.taraereavigencia where sig_grupocliente = 'TSB'"), 1)
        << "only the other date is left";
    // Asking again for a date that is gone is refused rather than silently accepted.
    EXPECT_EQ(vigenciaAerea("V", "CNF", "2026-01-01"), "Vigência não cadastrada.");

    // Ordered by id to show the sequence of events. The first CNF row stands for the "X" call, one
    // row although it removed two bands; the other three come from "V", one for each route.
    EXPECT_EQ(valor("select string_agg(tipo_iae || ':' || sig_destino || ':' || to_char(vigencia, 'MM'), ',' "
                    "order by id) from tarifario.tarifario_alteracoes where sig_grupocliente = 'TSB' "
                    "and tipo_iae = 'E'")
                  .toString(),
              "E:CNF:01,E:CNF:01,E:GIG:01,E:SDU:01")
        << "the bands' deletion, then one row per route";
    // Counts the rows that differ from what is expected, over the inserts as well as the
    // deletions. The text and the 5 are those handed to gravamotivosessao in SetUp.
    EXPECT_EQ(conta("select count(*) from tarifario.tarifario_alteracoes where sig_grupocliente = 'TSB' and "
                    "(observacao <> 'REAJUSTE DE TESTE' or id_tp_motivo <> 5 or usuario <> 'OPERADOR' "
                    "or tarifario <> 'AER')"),
              0);
}

TEST_F(TarifaBancoTest, DeactivatingADateReachesEveryRouteUnlessTheRouteAloneIsAsked)
{
    // Both routes get the 2026 date, but just CNF gets an older one below, so a lookup after
    // deactivation has a date to fall back on in one route and none in the other.
    for (const char* destino : {"CNF", "GIG"}) {
        rota("taraerea", "GRU", destino);
        ASSERT_EQ(vigenciaAerea("I", destino, "2026-01-01"), "");
    }
    ASSERT_EQ(vigenciaAerea("I", "CNF", "2025-01-01"), "");
    // Lists the routes that have a deactivated validity of whatever date, in alphabetical order so
    // the text can be compared.
    const QString desativadas =
        QStringLiteral("select string_agg(sig_destino, ',' order by sig_destino) from tarifario.taraereavigencia "
                       "where sig_grupocliente = 'TSB' and desativar");
    // Asks for the validity in force on 2026-03-01, a day after both of the dates used here.
    const QString emVigor = QStringLiteral("select dbo.getvigencia('A', 'TSB', 1, 'GRU', :d, '2026-03-01')::text");

    // A temporary table of this name in the session is the mark that limits the next deactivation
    // to the route being saved. It has to exist before the save.
    main().execute(QStringLiteral("create temp table inativarvigencianotrecho as select 1 as campo"));
    ASSERT_EQ(vigenciaAerea("A", "CNF", "2026-01-01", true), "");
    EXPECT_EQ(valor(desativadas).toString(), "CNF");
    EXPECT_EQ(main().queryValue(emVigor, {"CNF"}).toString(), "2025-01-01") << "the date before it applies";
    // to_regclass gives null for a name that does not exist, so this shows the save dropped the
    // table. Were it left behind, the deactivation further down would also stop at CNF.
    EXPECT_TRUE(main().queryValue("select to_regclass('pg_temp.inativarvigencianotrecho')").isNull())
        << "the route-only mark serves one save";

    // CNF is made active again first, so that the next save really turns the mark from false to
    // true, this time without the temporary table.
    ASSERT_EQ(vigenciaAerea("A", "CNF", "2026-01-01", false), "");
    ASSERT_EQ(vigenciaAerea("A", "CNF", "2026-01-01", true), "");
    EXPECT_EQ(valor(desativadas).toString(), "CNF,GIG");
    // GIG has no earlier date to fall back on, so no validity is in force there.
    EXPECT_TRUE(main().queryValue(emVigor, {"GIG"}).isNull());
    // The route the deactivation reached besides the one saved is in the history too.
    EXPECT_EQ(valor("select string_agg(distinct sig_destino, ',') from tarifario.tarifario_alteracoes "
                    "where sig_grupocliente = 'TSB' and tipo_iae = 'A' and vigencia = '2026-01-01'")
                  .toString(),
              "CNF,GIG");
}

TEST_F(TarifaBancoTest, FractionalValiditiesAreKeptPerLocalization)
{
    rota("tarcorreio", "GRU", "CNF");
    // The localization, the sedex mark and the route mark are parameters, so the calls below can
    // repeat one date with other values.
    const QString vigencia = QStringLiteral(
        "select dbo.stored_iae_tarcorreiovigencia('I', 'TSB', 1, 'GRU', 'CNF', :v::date, :l, 0, 0, 0, 0, 0, 15, "
        "false, :sedex, null, false, '167', :trecho)");
    EXPECT_EQ(executa(vigencia, {"2026-01-01", "C", false, false}), "");
    // Same route and date as the line before, accepted because the localization is "I" and not
    // "C". The third call repeats "I" and is refused.
    EXPECT_EQ(executa(vigencia, {"2026-01-01", "I", true, true}), "");
    EXPECT_EQ(executa(vigencia, {"2026-01-01", "I", true, true}), "Vigência já cadastrada para este trecho.");
    EXPECT_EQ(executa("select dbo.stored_iae_tarcorreiopeso('I', 'TSB', 1, 'GRU', 'CNF', '2026-01-01', 'I', null, 0, "
                      "30, 20, 0, 'X', 0, 0)"),
              "");
    // The "C" row was saved with both marks false, so "truetrue" also shows that each localization
    // keeps its own values.
    EXPECT_EQ(valor("select calc_sedex::text || desativar_trecho::text from tarifario.tarcorreiovigencia "
                    "where sig_grupocliente = 'TSB' and localizacao = 'I'")
                  .toString(),
              "truetrue");
    // The band was saved under "I" with "X" as its fixed value, and it is the only one, so the
    // text is "IX".
    EXPECT_EQ(valor("select localizacao || valor_fixo from tarifario.tarcorreiopeso where sig_grupocliente = 'TSB'")
                  .toString(),
              "IX");
    // The fractional lookup takes the localization as one more argument after the day, which the
    // air call in the deactivation test does without.
    EXPECT_EQ(valor("select dbo.getvigencia('C', 'TSB', 1, 'GRU', 'CNF', '2026-02-01', 'I')::text").toString(),
              "2026-01-01");
}

TEST_F(TarifaBancoTest, ModelLookupsFilterByGroupRouteAndDescription)
{
    // Only model 1 gets a route; the second model added below has none, which is what the route
    // criteria tell apart.
    rota("taraerea", "GRU", "CNF");
    runScript("insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) "
              "values ('TSB', 2, 'OUTRO MODELO', '167')");
    // With no model found string_agg gives null, which reads as an empty string, so "" in the
    // table below means nothing was found.
    const QString pesquisa = QStringLiteral(
        "select string_agg(sig_grupocliente || sequencia, ',' order by sequencia) "
        "from dbo.stored_pesquisa_taraerea_mod(:g, :a, :s, :o, :d, :desc)");
    // The second row finds the models through the second criterion although the first names
    // another group, so either may match. Origin and destination are not interchangeable: GRU to
    // CNF finds model 1, CNF to GRU nothing. The description takes a LIKE pattern.
    const struct {
        QVariantList criterios;
        const char* modelos;
    } casos[] = {
        {{"TSB", "", QVariant(), QVariant(), QVariant(), QVariant()}, "TSB1,TSB2"},
        {{"XXX", "TSB", QVariant(), QVariant(), QVariant(), QVariant()}, "TSB1,TSB2"},
        {{"TSB", "", 2, QVariant(), QVariant(), QVariant()}, "TSB2"},
        {{"TSB", "", QVariant(), "GRU", QVariant(), QVariant()}, "TSB1"},
        {{"TSB", "", QVariant(), "GRU", "CNF", QVariant()}, "TSB1"},
        {{"TSB", "", QVariant(), "CNF", "GRU", QVariant()}, ""},
        {{"TSB", "", QVariant(), QVariant(), QVariant(), "OUTRO%"}, "TSB2"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(main().queryValue(pesquisa, c.criterios).toString(), c.modelos) << c.criterios[2].toString().toStdString();
}

}  // namespace
