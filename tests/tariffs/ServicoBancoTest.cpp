// The services as the database keeps them: the record procedure's refusals, the models a service
// can point to, the copy of a service's configuration (all or nothing) and the demo services
// priced by the seeded tariffs.
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Calls the stored procedures and functions through the session's connection and compares the
// values and error texts they give back. The helpers turn a database error into a plain value, a
// message or key 0, so refusals can be listed in tables and checked in a loop. New services are
// saved under kJose, while the seeded service of kCampineira serves as the origin of copies. A
// copy is judged by the rows it leaves in a satellite table, which must be created before the rows
// are inserted.
const char* const kCampineira = "33987654000100";
const char* const kJose = "12345678909";

class ServicoBancoTest : public cadtest::SessaoTest {
protected:
    // The error text of a statement, empty when it ran.
    QString executa(const QString& sql, const QVariantList& valores = {})
    {
        // Only DbError becomes a text; another kind of exception leaves the helper and fails the
        // test.
        try {
            main().queryValue(sql, valores);
        } catch (const korv::db::DbError& e) {
            return e.userMessage();
        }
        return {};
    }
    // Saves a service through the record procedure (every switch left null); its key.
    int salva(const QString& tipo, int id, const QString& cnpj, const QString& descricao, const QString& tarifa,
              const QString& grupo, const QVariant& modelo, QString* erro = nullptr)
    {
        // Values are bound by position, so the list passed below must follow the order of the
        // placeholders: operation, key, client, description, tariff kind, group, model. A
        // parameter added to the procedure needs one more null here and in the call written out in
        // the first test.
        const QString sql = QStringLiteral(
            "select ret_id_servico from dbo.stored_iae_servicos(:tipo, :id, :cnpj, :ds, 'CONV', null, null, null, "
            "null, null, :tarifa, :grupo, :modelo, null, null, null, null, null, null, null, null, null, null, null, "
            "null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
            "null, null, null, null, null, null, null, null, null, null, null, null, null, null)");
        try {
            return main().queryValue(sql, {tipo, id, cnpj, descricao, tarifa, grupo, modelo}).toInt();
        } catch (const korv::db::DbError& e) {
            if (erro)
                *erro = e.userMessage();
            // Key 0 stands for a refusal, which is why callers check that a saved key is greater
            // than 0.
            return 0;
        }
    }
    int servicoSeed(const char* cnpj, const char* descricao)
    {
        return valor(QStringLiteral("select id_servico from dbo.servico where cd_cnpj_cpf = :c and ds_servico = :d"),
                     {QString::fromLatin1(cnpj), QString::fromLatin1(descricao)})
            .toInt();
    }
    // A satellite of the services (its rows go with their service), as later screens add them.
    void criaSatelite()
    {
        // The table may remain from an earlier call, so its rows are deleted as well. The unique
        // column is what lets a test provoke a failing copy; rows that leave it null do not clash
        // with one another.
        runScript(QStringLiteral(
            "create table if not exists dbo.servico_satelite_teste (id serial primary key, "
            "  id_servico integer not null references dbo.servico (id_servico) on delete cascade, "
            "  sigla varchar(3), valor varchar(10) unique);"
            "delete from dbo.servico_satelite_teste;"));
    }
};

TEST_F(ServicoBancoTest, TheRecordProcedureKeepsTextsInCapitalsAndRefusesWhatWouldNotPrice)
{
    // Blanks around the description and lower case in the tariff codes are given on purpose: "a"
    // and "pad" must be stored as A and PAD.
    const int id = salva("I", 0, kJose, "  expresso noturno ", "a", "pad", 1);
    ASSERT_GT(id, 0);
    // Joins the columns into one text: EXPRESSO NOTURNO, A, PAD, 1, OPERADOR. A null in any of
    // them would make the whole result null, so this also proves that all five are filled.
    EXPECT_EQ(valor("select ds_servico || tp_tarifa || sig_tarifa || mod_tarifa || usua_inclusao "
                    "from dbo.servico where id_servico = :id", {id}).toString(),
              "EXPRESSO NOTURNOAPAD1OPERADOR");
    EXPECT_TRUE(korv::db::isNullValue(valor("select exibir from dbo.servico where id_servico = :id", {id})))
        << "a switch passed empty stays empty";

    // The rows vary the operation, tariff, group, model or description so that a different check
    // refuses them. For tariff R of group ACM the database offers just model 1, hence the refusal
    // of 2.
    const struct {
        const char* tipo;
        const char* tarifa;
        const char* grupo;
        QVariant modelo;
        const char* descricao;
        const char* erro;
    } recusas[] = {
        {"I", "A", "PAD", 9, "X", "Modelo 9 da tarifa não cadastrado para o grupo PAD."},
        {"I", "R", "ACM", 2, "X", "Modelo 2 da tarifa não cadastrado para o grupo ACM."},
        {"I", "X", "PAD", 1, "X", "Tipo de tarifa inválido: X."},
        {"I", "A", "PAD", 1, " ", "Informe a descrição do serviço."},
        {"A", "A", "PAD", 1, "X", "Serviço não cadastrado(a)."},
    };
    for (const auto& recusa : recusas) {
        // Declared inside the loop so it starts empty: a save that is wrongly accepted leaves it
        // empty and the comparison fails.
        QString erro;
        // The change "A" needs the key of a service that does not exist, 999999; the inserts pass
        // 0.
        salva(recusa.tipo, recusa.tipo == QLatin1String("A") ? 999999 : 0, kJose, recusa.descricao, recusa.tarifa,
              recusa.grupo, recusa.modelo, &erro);
        EXPECT_EQ(erro, QString::fromUtf8(recusa.erro)) << recusa.tarifa << recusa.modelo.toInt();
    }
    EXPECT_EQ(executa("select dbo.stored_iae_servicos('I', 0, '00000000000000', 'X', null, null, null, null, null, "
                      "null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
                      "null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
                      "null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
                      "null)"),
              "Cliente 00000000000000 não cadastrado.");
}

TEST_F(ServicoBancoTest, TheModelsOfAGroupAreOfferedAsNumberAndDescriptionPerTariffKind)
{
    // Joins the rows with a bar, so an extra model would show up as a second item and no rows give
    // an empty text. An empty kind or group must offer nothing rather than everything.
    auto modelos = [this](const char* tipo, const char* grupo) {
        QStringList itens;
        korv::db::Dataset consulta(&main(), QStringLiteral("select modelo from dbo.stored_pesquisa_tarifas(:t, :g)"));
        consulta.setParamValues({QString::fromLatin1(tipo), QString::fromLatin1(grupo)});
        for (consulta.open(); !consulta.eof(); consulta.next())
            itens << consulta.field(0).asString();
        return itens.join(QLatin1Char('|'));
    };
    EXPECT_EQ(modelos("A", "pad"), "1 - TARIFA AEREA PADRAO");
    EXPECT_EQ(modelos("C", "PAD"), "1 - TARIFA FRACIONADA PADRAO");
    EXPECT_EQ(modelos("R", "ACM"), "1 - TARIFA RODOVIARIA ACME");
    EXPECT_EQ(modelos("", "PAD"), "");
    EXPECT_EQ(modelos("A", ""), "");
}

TEST_F(ServicoBancoTest, ACopyCarriesTheOriginsConfigurationToTheDestinationOrNothing)
{
    criaSatelite();
    const int origem = servicoSeed(kCampineira, "AEREO CONVENCIONAL");
    ASSERT_GT(origem, 0);
    // The marker %1 stands twice in the script and the single argument replaces both, so the
    // origin gets two rows.
    runScript(QStringLiteral("insert into dbo.servico_satelite_teste (id_servico, sigla) values (%1, 'GRU'), (%1, 'CNF');")
                  .arg(origem));
    const int destino = salva("I", 0, kJose, "COPIA", "A", "PAD", 1);
    const QString copia = QStringLiteral("select dbo.stored_copia_configuracao_servicos(:t, :oc, :o, :dc, :d)");

    EXPECT_EQ(executa(copia, {"I", kCampineira, origem, kJose, destino}), "");
    // Sorted inside the aggregate, so the text does not depend on the order in which the rows were
    // copied: GRU went in first, CNF comes out first.
    EXPECT_EQ(valor("select string_agg(sigla, ',' order by sigla) from dbo.servico_satelite_teste "
                    "where id_servico = :d", {destino}).toString(), "CNF,GRU");
    // The origin keeps its two rows, so the configuration is copied and not moved.
    EXPECT_EQ(valor("select count(*) from dbo.servico_satelite_teste where id_servico = :o", {origem}).toInt(), 2);

    // In the second row the origin does not belong to the client named, in the third the
    // destination does not. The texts are fragments, since the full message holds more around
    // them.
    const struct {
        QVariantList valores;
        const char* erro;
    } recusas[] = {
        {{"I", kCampineira, origem, kCampineira, origem}, "O serviço de origem e o de destino da cópia são o mesmo."},
        {{"I", kJose, origem, kJose, destino}, "não cadastrado para o cliente"},
        {{"I", kCampineira, origem, kCampineira, destino}, "não cadastrado para o cliente"},
        {{"X", kCampineira, origem, kJose, destino}, "Tipo de operação inválido: X."},
    };
    // The text after << is evaluated only when the check fails, so a refused copy is normally run
    // once.
    for (const auto& recusa : recusas)
        EXPECT_TRUE(executa(copia, recusa.valores).contains(QString::fromUtf8(recusa.erro)))
            << executa(copia, recusa.valores).toStdString();

    // A row that cannot be copied stops the whole copy.
    runScript(QStringLiteral("insert into dbo.servico_satelite_teste (id_servico, sigla, valor) values (%1, 'SDU', 'UNICO');")
                  .arg(origem));
    // A fresh destination, because the first one already has copied rows. UNICO is still held by
    // the origin, so its copy breaks the unique column; the GRU and CNF rows could be copied, and
    // the count of 0 shows they did not stay either.
    const int outro = salva("I", 0, kJose, "OUTRA COPIA", "A", "PAD", 1);
    EXPECT_FALSE(executa(copia, {"I", kCampineira, origem, kJose, outro}).isEmpty());
    EXPECT_EQ(valor("select count(*) from dbo.servico_satelite_teste where id_servico = :d", {outro}).toInt(), 0);
}

TEST_F(ServicoBancoTest, TheDemoServicesArePricedByTheSeededTariffs)
{
    // Asks the validity for one fixed route and date, GRU to CNF on 2026-06-01. The ADMIN filter
    // leaves out services saved by the tests, which carry OPERADOR.
    korv::db::Dataset servicos(&main(), QStringLiteral(
        "select s.ds_servico, s.tp_tarifa, dbo.getvigencia(s.tp_tarifa, s.sig_tarifa, s.mod_tarifa, 'GRU', 'CNF', "
        "       date '2026-06-01') as vigencia "
        "  from dbo.servico s where s.cd_cnpj_cpf in ('33987654000100', '60123456000170', '12345678909') "
        "   and s.tp_tarifa in ('A', 'R') and s.usua_inclusao = 'ADMIN'"));
    QStringList tipos;
    for (servicos.open(); !servicos.eof(); servicos.next()) {
        tipos << servicos.fieldByName("TP_TARIFA").asString();
        EXPECT_FALSE(servicos.fieldByName("VIGENCIA").isNull()) << servicos.fieldByName("DS_SERVICO").asString().toStdString();
    }
    // The query has no order, so the kinds are sorted before comparing. Five A and two R also
    // prove that the loop above really saw seven services.
    tipos.sort();
    EXPECT_EQ(tipos.join(QString()), "AAAAARR");
    EXPECT_EQ(valor("select count(*) from dbo.servico where tx_emergencia and cd_cnpj_cpf = '33987654000100'").toInt(), 1);
}

}  // namespace
