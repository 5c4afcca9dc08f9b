// The surcharge set a shipment is priced with, as the database finds it from a client's
// surcharge models and their exceptions, and the record procedures' refusals.
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Client with its own rows in tarifa_generalidade. SetUp gives its capital-to-capital row the FOB
// set PAD 7 and ties the redispatch and airport pair exceptions to it, so most cases below price
// for this client.
const QString kCampineira = QStringLiteral("33987654000100");

// Gives every rule a set number of its own, so the number that comes back tells which rule
// answered: 3 redispatch, 4 city pair, 5 airport pair of the client, 6 airport pair with a
// location, 7 FOB. Sets 1 and 2 of PAD are kept from the base data.
class GeneralidadeModeloBancoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Sets 3 to 7 of PAD, one per rule, and one exception of each kind on air tariff PAD 1.
        runScript(QStringLiteral(
            "delete from dbo.tarifa_generalidade_excessao; delete from dbo.tarifa_generalidade_excessao_siglaaerea;"
            "delete from dbo.tarifa_generalidade_excessao_redespacho;"
            "delete from dbo.tarifa_generalidade_excessao_siglaaerea_localizacao;"
            "delete from dbo.tarifa_generalidade where not (loc_origem = 'C' or loc_destino = 'I');"
            "update dbo.tarifa_generalidade set sig_generalidade_fob = null, mod_generalidade_fob = null;"
            "update dbo.cliente set sig_grupogeneralidade = 'PAD' where codigo_cnpj_cpf = '60123456000170';"
            "delete from dbo.generalidade where sig_grupocliente = 'TSM' or (sig_grupocliente = 'PAD' and sequencia > 2);"
            "insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa) values "
            "('PAD', 3, 'REDESPACHO', 'T'), ('PAD', 4, 'CIDADES', 'T'), ('PAD', 5, 'SIGLAS CLIENTE', 'T'), "
            "('PAD', 6, 'SIGLAS LOCAL', 'T'), ('PAD', 7, 'FOB', 'T');"
            "update dbo.tarifa_generalidade set sig_generalidade_fob = 'PAD', mod_generalidade_fob = 7 "
            " where cod_cnpj_cpf = '33987654000100' and loc_origem = 'C' and loc_destino = 'C';"
            "select dbo.stored_iae_tarifa_generalidade_excessao_redespacho('I', 'A', 'PAD', 1, '33987654000100', 'PAD', 3);"
            "select dbo.stored_iae_tarifa_generalidade_excessao('I', 'A', 'PAD', 1, "
            " (select codigo from dbo.cidade where descricao = 'SÃO PAULO'), "
            " (select codigo from dbo.cidade where descricao = 'RIO DE JANEIRO'), 'GRU', 'PAD', 4);"
            "select dbo.stored_iae_tarifa_generalidade_excessao_siglaaerea('I', 'A', 'PAD', 1, 'CGH', 'SDU', null, "
            " '33987654000100', 'PAD', 5);"
            "select dbo.stored_iae_tarifa_generalidade_localizacao('I', 'A', 'PAD', 1, 'CGH', 'GIG', '000', 'PAD', 6, 'C');"));
    }
    // Returns the user message of a refused statement, or an empty string when the statement
    // succeeds, so comparing with "" asserts success. An exception of another type is not caught
    // here and fails the test.
    QString executa(const QString& sql, const QVariantList& valores = {})
    {
        try {
            main().queryValue(sql, valores);
        } catch (const korv::db::DbError& e) {
            return e.userMessage();
        }
        return {};
    }
    // City codes are looked up by name, as the exception in SetUp does, so the tests do not depend
    // on the numbers. The name goes through fromUtf8 because it has accents.
    int cidade(const char* nome)
    {
        return valor(QStringLiteral("select codigo from dbo.cidade where descricao = :d"), {QString::fromUtf8(nome)}).toInt();
    }
};

TEST_F(GeneralidadeModeloBancoTest, TheNarrowerCaseWinsAndTheClientsGroupIsTheLastResort)
{
    // The same two cities, in the same direction, as the city pair saved in SetUp with via GRU and
    // set 4.
    const int sp = cidade("SÃO PAULO");
    const int rio = cidade("RIO DE JANEIRO");
    // One call of the search with its expected answer, written as group/number. The QVariant
    // members can be null, which passes SQL null for an argument the shipment does not have.
    struct Caso {
        const char* nome;
        QString cnpj, tipo, origem, destino;
        QVariant locDestino, via, cidOrigem, cidDestino;
        bool redespacho, fob;
        QString esperado;
    };
    const QVariant nulo;
    const std::vector<Caso> casos = {
        {"capital to capital: the client's row", kCampineira, "A", "CGH", "GIG", nulo, nulo, nulo, nulo, false, false, "PAD/6"},
        {"capital to interior: the row of the locations", kCampineira, "A", "CGH", "CNF", nulo, nulo, nulo, nulo, false, false, "PAD/2"},
        {"FOB freight takes the row's FOB set", kCampineira, "A", "CGH", "BSB", nulo, nulo, nulo, nulo, false, true, "PAD/7"},
        {"FOB without a FOB set keeps the set", kCampineira, "A", "CGH", "CNF", nulo, nulo, nulo, nulo, false, true, "PAD/2"},
        {"redispatch beats every other rule", kCampineira, "A", "CGH", "SDU", nulo, "GRU", sp, rio, true, false, "PAD/3"},
        {"the city pair with its via", kCampineira, "A", "CGH", "SDU", nulo, "GRU", sp, rio, false, false, "PAD/4"},
        {"the city pair's via must match, else the airport pair", kCampineira, "A", "CGH", "SDU", nulo, "BSB", sp, rio, false, false, "PAD/5"},
        {"the airport pair of the client, any via falls back to 000", kCampineira, "A", "CGH", "SDU", nulo, "BSB", nulo, nulo, false, false, "PAD/5"},
        {"the location pair needs the destination's location", kCampineira, "A", "CGH", "GIG", "I", nulo, nulo, nulo, false, false, "PAD/2"},
        {"another kind without rows: the client's surcharge group", kCampineira, "R", "CGH", "GIG", nulo, nulo, nulo, nulo, false, false, "PAD/1"},
        {"an exception of the tariff serves every client on it", "60123456000170", "A", "CGH", "GIG", nulo, nulo, nulo, nulo, false, false, "PAD/6"},
        {"a client without rows of its own: its surcharge group", "60123456000170", "A", "CGH", "CNF", nulo, nulo, nulo, nulo, false, false, "PAD/1"},
    };
    for (const Caso& caso : casos) {
        // Each half is coalesced to "-" because joining text with null gives null, which would
        // hide the half that was found. The values are bound in the order of the placeholders,
        // with the five literal nulls standing between destination airport and destination
        // location.
        const QString achado = valor(QStringLiteral(
            "select coalesce(sig_grupogeneralidade, '-') || '/' || coalesce(mod_generalidade::text, '-') "
            "from dbo.stored_localiza_generalidade(:c, :t, :o, :d, null, null, null, null, null, :ld, :v, :co, :cd, :r, :f)"),
            {caso.cnpj, caso.tipo, caso.origem, caso.destino, caso.locDestino, caso.via, caso.cidOrigem, caso.cidDestino,
             caso.redespacho, caso.fob}).toString();
        EXPECT_EQ(achado, caso.esperado) << caso.nome;
    }
    // An unknown client raises an error instead of returning an empty set. The arguments left out
    // take the defaults of the procedure.
    EXPECT_EQ(executa("select dbo.stored_localiza_generalidade('99999999999999', 'A', 'CGH', 'GIG')"),
              "Cliente 99999999999999 não cadastrado.");
}

TEST_F(GeneralidadeModeloBancoTest, TheGroupsSetsServeOnlyKindsThatSuitTheTariff)
{
    // Only a deactivated set and an air-only set: a road shipment finds nothing.
    runScript(QStringLiteral(
        "insert into dbo.grupocliente (sigla, descricao) values ('TSM', 'TESTE MODELO') on conflict do nothing;"
        "insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar) values "
        "('TSM', 1, 'INATIVA', 'T', 'S'), ('TSM', 2, 'AEREA', 'A', 'N');"
        "update dbo.cliente set sig_grupogeneralidade = 'TSM' where codigo_cnpj_cpf = '60123456000170';"));
    // Set 1 suits every kind but is deactivated, and set 2 is for kind A, so kind R is left with a
    // null number, which coalesce turns into 0.
    EXPECT_EQ(valor("select coalesce(mod_generalidade, 0) from dbo.stored_localiza_generalidade('60123456000170', 'R', "
                    "'CGH', 'GIG')").toInt(), 0);
    // The same group does serve an air shipment, with set 2. The destination is CNF because the
    // exception for CGH to GIG would answer first with PAD 6.
    EXPECT_EQ(valor("select mod_generalidade from dbo.stored_localiza_generalidade('60123456000170', 'A', 'CGH', "
                    "'CNF')").toInt(), 2);
}

TEST_F(GeneralidadeModeloBancoTest, RecordProceduresRefuseWhatCouldNotBePriced)
{
    struct Caso {
        const char* sql;
        const char* mensagem;
    };
    // Each statement clashes with the rows of SetUp or names something that does not exist, such
    // as tariff model 99, set 42, via XYZ or airport ZZZ. The last one asks for set 5 where SetUp
    // saved set 6 for the same airports, via and location: the set is not part of the key, so it
    // is still a duplicate.
    const std::vector<Caso> casos = {
        {"select dbo.stored_iae_tarifa_generalidade('I', '33987654000100', 'A', 'PAD', 1, 'PAD', 1, 'C', 'C', null, null)",
         "Já existe uma generalidade para este cliente, tarifa e localização."},
        {"select dbo.stored_iae_tarifa_generalidade('I', '33987654000100', 'A', 'PAD', 99, 'PAD', 1, 'C', 'C', null, null)",
         "Modelo 99 da tarifa não cadastrado no grupo PAD."},
        {"select dbo.stored_iae_tarifa_generalidade('I', '33987654000100', 'A', 'PAD', 1, 'PAD', 42, 'I', 'C', null, null)",
         "Generalidade PAD - 42 não cadastrada."},
        {"select dbo.stored_iae_tarifa_generalidade('E', '33987654000100', 'A', 'PAD', 1, null, null, 'I', 'C', null, null)",
         "Generalidade x Localização não cadastrada."},
        {"select dbo.stored_iae_tarifa_generalidade_excessao_siglaaerea('I', 'A', 'PAD', 1, 'CGH', 'SDU', 'XYZ', "
         "'33987654000100', 'PAD', 5)", "Via XYZ não cadastrada."},
        {"select dbo.stored_iae_tarifa_generalidade_excessao_siglaaerea('I', 'A', 'PAD', 1, 'CGH', 'ZZZ', '000', "
         "'33987654000100', 'PAD', 5)", "Sigla Aérea não Existe."},
        {"select dbo.stored_iae_tarifa_generalidade_localizacao('I', 'A', 'PAD', 1, 'CGH', 'GIG', '000', 'PAD', 5, 'C')",
         "Já existe uma generalidade para estas siglas, via e localização nesta tarifa."},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(executa(QString::fromUtf8(caso.sql)), QString::fromUtf8(caso.mensagem)) << caso.sql;

    // A set in use stays.
    EXPECT_TRUE(executa("select dbo.stored_iae_generalidade('E', 'PAD', 6, null, null, null)").contains("ainda é usado"));

    // A FOB group without a number keeps no FOB set; an exception saved without via keeps "000".
    EXPECT_EQ(executa("select dbo.stored_iae_tarifa_generalidade('I', '33987654000100', 'A', 'PAD', 1, 'PAD', 1, 'I', "
                      "'C', 'PAD', 0)"), "");
    EXPECT_EQ(valor("select count(*) from dbo.tarifa_generalidade where loc_origem = 'I' and loc_destino = 'C' "
                    "and sig_generalidade_fob is null and mod_generalidade_fob is null").toInt(), 1);
    // This row was saved in SetUp with a null via.
    EXPECT_EQ(valor("select via from dbo.tarifa_generalidade_excessao_siglaaerea where sig_destino = 'SDU'").toString(), "000");
}

}  // namespace
