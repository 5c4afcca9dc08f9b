// The surcharge sets and the weight-band models as their record procedures keep them and the
// freight calculation reads them: set numbers, validity rules, the change log written with the
// session's reason, the validity in force, band order and the toll import, and the demo set.
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Calls the surcharge and toll procedures directly, with no window in between. Parents come first:
// novoConjunto and novoModelo create a set or a model and return its number, then vigencia and
// faixa add validities or bands under that number. Changes whose outcome matters go through
// executa, which turns it into text, empty when accepted and the user's message when refused, so a
// check is a plain comparison of strings. The session's reason is stored in SetUp before any test
// makes a change, because the log entries take their text from it.
class GeneralidadeBancoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The log is emptied last, since deleting a set writes log entries for its validities. The
        // other way round, those entries would show up in the test that reads the log.
        runScript(QStringLiteral(
            "insert into dbo.grupocliente (sigla, descricao) values ('TSG', 'GRUPO TESTE GEN') on conflict do nothing;"
            "delete from dbo.generalidade where sig_grupocliente = 'TSG';"
            "delete from tarifario.tarifario_alteracoes where sig_grupocliente = 'TSG';"));
        main().execute(QStringLiteral("select dbo.gravamotivosessao('AJUSTE DE TAXAS', 1, 5, null, null)"));
    }

    // The value returned by the query is thrown away, because only acceptance or refusal matters
    // here. Anything other than a DbError passes through and fails the test.
    QString executa(const QString& sql, const QVariantList& valores = {})
    {
        try {
            main().queryValue(sql, valores);
        } catch (const korv::db::DbError& e) {
            return e.userMessage();
        }
        return {};
    }
    // The sequence is sent as null so that the procedure assigns it, and the group goes in small
    // letters. A null result would read as 0.
    int novoConjunto(const QString& descricao)
    {
        return valor(QStringLiteral("select retornaseqgeneralidade from dbo.stored_iae_generalidade('I', 'tsg', null, "
                                    ":d, 'R', 'N')"),
                     {descricao})
            .toInt();
    }
    // Arguments are passed by name and those not listed keep the procedure's defaults. An empty
    // date is sent as null, so it reaches the rule on mandatory fields and does not fail earlier
    // in the cast to date.
    QString vigencia(const QString& tipo, int conjunto, const QString& data, const QString& inverte = "N",
                     const QVariant& sigla = {}, bool desativar = false)
    {
        return executa(QStringLiteral("select dbo.stored_iae_generalidadeitem(tipo => :t, sig_grupocliente => 'TSG', "
                                      "seq_generalidade => :s, vigencia => :v::date, desativar => :x, "
                                      "taxa_col => 45, inverte_des_ori => :i, sig_siglaaerea => :g)"),
                       {tipo, conjunto, data.isEmpty() ? QVariant() : QVariant(data), desativar, inverte, sigla});
    }
    // The band number is sent as null and assigned by the procedure. The return is empty when the
    // band is accepted.
    QString faixa(int modelo, double ini, double fim, double valorFaixa = 1)
    {
        return executa(QStringLiteral("select dbo.stored_iae_tarifa_pedagio_peso('I', :m, null, :i, :f, :v)"),
                       {modelo, ini, fim, valorFaixa});
    }
    int novoModelo(const QString& descricao)
    {
        return valor(QStringLiteral("select ret_mod_pedagio from dbo.stored_iae_tarifa_pedagio_modelo('I', null, :d)"),
                     {descricao})
            .toInt();
    }
    // Gives text such as 1:0-100=5, meaning band 1 from 0 to 100 kg at 5, in band order. A model
    // without bands gives an empty string.
    QString faixas(int modelo)
    {
        return valor(QStringLiteral("select string_agg(sequencia || ':' || trim_scale(peso_ini) || '-' || "
                                    "trim_scale(peso_fim) || '=' || trim_scale(valor), ',' order by sequencia) "
                                    "from dbo.tarifa_pedagio_peso where mod_pedagio = :m"),
                     {modelo})
            .toString();
    }
};

TEST_F(GeneralidadeBancoTest, SetsAreNumberedPerGroupAndTakeTheirLoggedValiditiesWithThem)
{
    EXPECT_EQ(novoConjunto(" aereo padrao "), 1);
    EXPECT_EQ(novoConjunto("rodo"), 2);
    // The three columns are joined without a separator: AEREO PADRAO, then R, then N. The spaces
    // typed around the name are gone and the letters are capitals.
    EXPECT_EQ(valor("select descricao || tipo_tarifa || desativar from dbo.generalidade "
                    "where sig_grupocliente = 'TSG' and sequencia = 1").toString(),
              "AEREO PADRAORN");
    // Two spaces count as an empty description.
    EXPECT_EQ(executa("select dbo.stored_iae_generalidade('I', 'TSG', null, '  ', 'R', 'N')"),
              "Preenchimento obrigatório dos campos em Vermelho.");
    EXPECT_EQ(executa("select dbo.stored_iae_generalidade('I', 'XXX', null, 'A', 'R', 'N')"),
              "Grupo de Cliente não cadastrado.");
    EXPECT_EQ(executa("select dbo.stored_iae_generalidade('I', 'TSG', null, 'A', 'Z', 'N')"),
              "O tipo da generalidade deve ser A, R, T, P, N, I ou V.");

    ASSERT_EQ(vigencia("I", 1, "2026-01-01"), "");
    ASSERT_EQ(vigencia("I", 1, "2026-06-01"), "");
    // Only the group and the number are needed to delete a set, and the two validities created
    // above go with it.
    ASSERT_EQ(executa("select dbo.stored_iae_generalidade('E', 'TSG', 1, null, null, null)"), "");
    EXPECT_EQ(valor("select count(*) from dbo.generalidadeitem where sig_grupocliente = 'TSG'").toInt(), 0);
    // Four entries in order of writing: the two insertions, then one deletion for each validity,
    // although only the set was deleted. 01 and 06 are the months of the validities.
    EXPECT_EQ(valor("select string_agg(tipo_iae || ':' || seq_modelo || ':' || sig_origem || sig_destino || ':' || "
                    "to_char(vigencia, 'MM') || ':' || observacao, ',' order by id) "
                    "from tarifario.tarifario_alteracoes where tarifario = 'GEN' and sig_grupocliente = 'TSG'")
                  .toString(),
              "I:1:GENGEN:01:AJUSTE DE TAXAS,I:1:GENGEN:06:AJUSTE DE TAXAS,"
              "E:1:GENGEN:01:AJUSTE DE TAXAS,E:1:GENGEN:06:AJUSTE DE TAXAS");
}

TEST_F(GeneralidadeBancoTest, ValidityRules)
{
    const int conjunto = novoConjunto("REGRAS");
    // This validity is the background of the table below: it makes the first case a repeat, and it
    // is the only one there is, so changing the one of March must fail.
    ASSERT_EQ(vigencia("I", conjunto, "2026-01-01"), "");
    // A null date stands for a field left blank. 'O' and 'D' both require an airport code, so one
    // case leaves it out and another gives a code that does not exist.
    const struct {
        const char* tipo;
        const char* data;
        const char* inverte;
        QVariant sigla;
        const char* mensagem;
    } casos[] = {
        {"I", "2026-01-01", "N", {}, "Vigência 01/01/2026 já cadastrada nesta Generalidade."},
        {"I", nullptr, "N", {}, "Preenchimento obrigatório dos campos em Vermelho."},
        {"I", "2026-02-01", "O", {}, "Preenchimento obrigatório do campo Sigla Aerea."},
        {"I", "2026-02-01", "D", "ZZZ", "Sigla Aérea não Existe."},
        {"A", "2026-03-01", "N", {}, "Vigência não cadastrado(a)."},
        {"I", "2026-02-01", "X", "GRU", "Inverter Coleta deve ser Origem, Destino ou Não."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(vigencia(c.tipo, conjunto, c.data ? c.data : QString(), c.inverte, c.sigla), c.mensagem) << c.data;

    // The airport code goes in as "gru" and is kept as GRU.
    ASSERT_EQ(vigencia("A", conjunto, "2026-01-01", "D", "gru"), "");
    EXPECT_EQ(valor("select inverte_des_ori || sig_siglaaerea from dbo.generalidadeitem where sig_grupocliente = 'TSG'")
                  .toString(),
              "DGRU");
    // GRU is sent again on purpose: with 'N' the code must be dropped even when one is given.
    ASSERT_EQ(vigencia("A", conjunto, "2026-01-01", "N", "GRU"), "");
    EXPECT_EQ(valor("select inverte_des_ori || coalesce(sig_siglaaerea, '-') from dbo.generalidadeitem "
                    "where sig_grupocliente = 'TSG'").toString(),
              "N-")
        << "without inversion the airport code is dropped";
}

TEST_F(GeneralidadeBancoTest, TheValidityInForceIsTheLatestActiveOneOnOrBeforeTheDate)
{
    const int conjunto = novoConjunto("VIGENTE");
    ASSERT_EQ(vigencia("I", conjunto, "2026-01-01"), "");
    ASSERT_EQ(vigencia("I", conjunto, "2026-03-01", "N", {}, true), "");
    ASSERT_EQ(vigencia("I", conjunto, "2026-05-01"), "");
    // The aggregate always yields one row, so a date without a validity gives '-' through coalesce
    // and not an empty result.
    const auto emVigor = [&](const char* data) {
        return valor("select coalesce(to_char(max(vigencia), 'MM'), '-') "
                     "from dbo.getgeneralidadeitem('TSG', :s, :d::date)",
                     {conjunto, data})
            .toString();
    };
    // The day before the first validity has nothing in force, while its own first day below
    // already counts.
    EXPECT_EQ(emVigor("2025-12-31"), "-");
    EXPECT_EQ(emVigor("2026-01-01"), "01");
    // On 30 April the latest start is 1 March, but that validity was created deactivated, so
    // January answers.
    EXPECT_EQ(emVigor("2026-04-30"), "01") << "a deactivated validity gives way to the one before it";
    EXPECT_EQ(emVigor("2026-05-01"), "05");
}

TEST_F(GeneralidadeBancoTest, ModelBandsAreNumberedAndNeverOverlap)
{
    const int modelo = novoModelo(" pedagio teste ");
    EXPECT_EQ(valor("select descricao from dbo.tarifa_pedagio_modelo where mod_pedagio = :m", {modelo}).toString(),
              "PEDAGIO TESTE");
    ASSERT_EQ(faixa(modelo, 0, 100, 5), "");
    ASSERT_EQ(faixa(modelo, 100, 500, 9.5), "") << "bands may meet at a limit";
    EXPECT_EQ(faixa(modelo, 400, 600), "A faixa de 400 a 600 kg sobrepõe a faixa de 100 a 500 kg deste modelo.");
    EXPECT_EQ(faixa(modelo, 700, 600), "O Peso Inicial (700) não pode ser maior que o Peso Final (600).");
    // A number 1000 above the model just created stands for a model that does not exist.
    EXPECT_EQ(faixa(modelo + 1000, 0, 1), "Modelo não cadastrado(a).");
    EXPECT_EQ(faixas(modelo), "1:0-100=5,2:100-500=9.5");
    // The remaining band keeps number 2 after band 1 is deleted, so a band number is not a
    // position in the list.
    ASSERT_EQ(executa("select dbo.stored_iae_tarifa_pedagio_peso('E', :m, 1, null, null, null)", {modelo}), "");
    EXPECT_EQ(faixas(modelo), "2:100-500=9.5");

    // A model a validity names stays; one no validity names goes with its bands.
    const int conjunto = novoConjunto("COM PEDAGIO");
    ASSERT_EQ(vigencia("I", conjunto, "2026-01-01"), "");
    // The column is set directly because the vigencia helper does not pass a toll model.
    main().execute(QStringLiteral("update dbo.generalidadeitem set id_tarifa_pedagio = :m where sig_grupocliente = 'TSG'"),
                   {modelo});
    // Only the refusal is checked here, and its wording is left open.
    EXPECT_NE(executa("select dbo.stored_iae_tarifa_pedagio_modelo('E', :m, null)", {modelo}), "");
    main().execute(QStringLiteral("update dbo.generalidadeitem set id_tarifa_pedagio = null where sig_grupocliente = 'TSG'"));
    ASSERT_EQ(executa("select dbo.stored_iae_tarifa_pedagio_modelo('E', :m, null)", {modelo}), "");
    EXPECT_EQ(faixas(modelo), "");
}

TEST_F(GeneralidadeBancoTest, TollImportReplacesTheBandsOfTheModelsItNamesOrKeepsNothing)
{
    const int importado = novoModelo("IMPORTADO");
    const int intocado = novoModelo("INTOCADO");
    ASSERT_EQ(faixa(importado, 0, 10, 1), "");
    ASSERT_EQ(faixa(intocado, 0, 10, 2), "");
    // The import procedure takes no arguments and reads this temporary table, which exists only in
    // the session that made it. Creating, filling and importing therefore all go through the same
    // connection. "where false" copies the columns without any rows.
    main().execute(QStringLiteral("create temp table auxtarifapedagiopeso as select * from dbo.tarifa_pedagio_peso where false"));
    const auto importa = [&](const QString& linhas) {
        // Emptying the table first keeps the lines of a refused sheet out of the next one.
        main().execute(QStringLiteral("truncate auxtarifapedagiopeso"));
        main().execute(QStringLiteral("insert into auxtarifapedagiopeso (mod_pedagio, peso_ini, peso_fim, valor) ") + linhas);
        return executa(QStringLiteral("select dbo.stored_importa_tarifa_pedagio_peso()"));
    };
    EXPECT_EQ(importa(QStringLiteral("values (%1, 0, 50, 3), (%1, 40, 80, 4)").arg(importado)),
              "A faixa de 40 a 80 kg sobrepõe a faixa de 0 a 50 kg deste modelo.");
    // The first line is valid on its own, yet it must not be stored, because the second names an
    // unknown model.
    EXPECT_EQ(importa(QStringLiteral("values (%1, 0, 50, 3), (%2, 0, 1, 1)").arg(importado).arg(intocado + 1000)),
              QStringLiteral("Modelo de Pedágio %1 não cadastrado.").arg(intocado + 1000));
    EXPECT_EQ(faixas(importado), "1:0-10=1") << "a refused sheet changes nothing";

    // The lines come in reverse order and are numbered by starting weight, so 0-50 becomes band 1.
    // The old band 0-10 is gone.
    ASSERT_EQ(importa(QStringLiteral("values (%1, 50.0001, 100, 4), (%1, 0, 50, 3)").arg(importado)), "");
    EXPECT_EQ(faixas(importado), "1:0-50=3,2:50.0001-100=4");
    // A model the sheet does not name keeps its bands.
    EXPECT_EQ(faixas(intocado), "1:0-10=2");
}

TEST_F(GeneralidadeBancoTest, TheDemoSetPricesTheUsualCharges)
{
    // The values come from the demo data, read through the same function that finds the validity
    // in force, for today's date. The last figure counts the bands of the toll model the validity
    // names, so a lost link would show as 0.
    EXPECT_EQ(valor("select g.descricao || ':' || trim_scale(i.advalorem) || ':' || trim_scale(i.ademe) || ':' || "
                    "trim_scale(i.ademe_minimo) || ':' || trim_scale(i.taxa_col) || '/' || i.limite_col || '/' || "
                    "trim_scale(i.exced_col) || ':' || trim_scale(i.taxa_ent) || ':' || trim_scale(i.taxa_despacho) || "
                    "':' || trim_scale(i.suframa) || ':' || trim_scale(i.emergencia) || ':' || "
                    "(select count(*) from dbo.tarifa_pedagio_peso p where p.mod_pedagio = i.id_tarifa_pedagio) "
                    "from dbo.generalidade g, dbo.getgeneralidadeitem(g.sig_grupocliente, g.sequencia, current_date) i "
                    "where g.sig_grupocliente = 'PAD' and g.sequencia = 1")
                  .toString(),
              "GENERALIDADE PADRAO:0.3:0.1:3.5:45/100/0.35:45:12.5:35:80:3");
}

}  // namespace
