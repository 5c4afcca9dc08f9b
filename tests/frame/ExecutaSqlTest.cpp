// The SQL helpers on a real database: binding by position, single values, tariff routing, the
// dispatch-note state and the session tables.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UExecutaSql.h"
#include "tests/frame/FrameDatabase.h"

namespace {

class ExecutaSqlTest : public frametest::FrameDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        FrameDatabaseTest::SetUpTestSuite();
        runScript(
            "create table dbo.tarifa_teste (origem text);"
            "insert into dbo.tarifa_teste values ('principal');"
            "create table tarifario.tarifa_teste (origem text);"
            "insert into tarifario.tarifa_teste values ('tarifario');"
            "insert into dbo.config_connection (objectname, databasename) values "
            "('TARIFA_TESTE', 'TARIFARIO'), ('[stored_tar]', 'TARIFARIO'), ('so_principal', 'KORVELTA');");
    }
    QString origem(const QString& sql)
    {
        QueryPtr query = ExecutaSql(sql);
        return query->field(0).asString();
    }
};

TEST_F(ExecutaSqlTest, ValuesBindByPositionOnePerMarkerOccurrence)
{
    QueryPtr query = ExecutaSql("select :a::int + :b::int as soma, :a::int as outra", {1, 2, 40, 99});
    EXPECT_EQ(query->fieldByName("soma").asInteger(), 3);
    EXPECT_EQ(query->fieldByName("outra").asInteger(), 40) << "the second :a takes the third value";

    try {
        ExecutaSql("update dbo.modulousua set nome = :nome where usuario = :usuario", {"x"}, EXECUTA_COMANDO);
        FAIL() << "too few values must fail";
    } catch (const korv::db::DbError& error) {
        EXPECT_EQ(error.kind(), korv::db::DbError::Kind::ParameterCount);
    }
    EXPECT_EQ(ConsultaValor("select nome from dbo.modulousua where usuario = 'ADMIN'").toString(),
              "Administrador do Sistema");

    QueryPtr prepared =
        ExecutaSql("delete from dbo.modulousua where usuario = :u", {"ADMIN"}, SOMENTE_PREPARA);
    EXPECT_FALSE(prepared->isActive());
    EXPECT_EQ(ConsultaValor("select count(*) from dbo.modulousua").toInt(), 1)
        << "a prepared query runs nothing";
}

TEST_F(ExecutaSqlTest, ConsultaValorOfNoRowIsNull)
{
    EXPECT_TRUE(korv::db::isNullValue(
        ConsultaValor("select nome from dbo.modulousua where usuario = :u", {"NINGUEM"})));
}

TEST_F(ExecutaSqlTest, ObjectOfAStatementByMode)
{
    const struct {
        const char* sql;
        bool command;
        const char* object;
    } cases[] = {
        {"select a from dbo.Tarifa where x = 1", false, "dbo.tarifa"},
        {"select *\nfrom\ndbo.f(:x)", false, "dbo.f"},
        {"exec dbo.stored_x :a", false, "dbo.stored_x"},
        {"delete from dbo.tarifa where x = 1", true, ""},
        {"update dbo.a set b = 1; exec dbo.stored_b", true, "dbo.stored_b"},
        {"call dbo.stored_c(1)", true, "dbo.stored_c"},
        {"insert into tarifario.peso values (1)", true, "tarifario.peso"},
        {"exec [dbo].[Stored_Tar] :a", true, "[dbo].[stored_tar]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjetoDaInstrucao(c.sql, c.command), c.object) << c.sql;
    EXPECT_EQ(NomeObjetoSql(" TARIFARIO.dbo.Stored_X;1 "), "Stored_X");
}

TEST_F(ExecutaSqlTest, NothingIsRoutedWithoutTheSwitch)
{
    EXPECT_FALSE(ObjetoNoTarifario("dbo.tarifa_teste"));
    EXPECT_EQ(origem("select origem from tarifa_teste"), "principal");
}

TEST_F(ExecutaSqlTest, WithTheSwitchListedObjectsGoToTheTariffConnection)
{
    restartWith({"", "redirecionatarifario"});
    EXPECT_TRUE(ObjetoNoTarifario("dbo.Tarifa_Teste")) << "letter case is ignored";
    EXPECT_FALSE(ObjetoNoTarifario("so_principal")) << "only rows of the tariff catalog count";
    EXPECT_TRUE(ObjetoNoTarifario("[dbo].[stored_tar]"));
    EXPECT_FALSE(ObjetoNoTarifario("dbo.stored_tar")) << "a bracketed row matches only a bracketed name";
    EXPECT_EQ(origem("select origem from tarifa_teste"), "tarifario");

    QueryPtr deleted = ExecutaSql("delete from tarifa_teste where origem = 'nada'", {}, EXECUTA_COMANDO);
    EXPECT_EQ(deleted->connection(), m_dataModule->ADODatabase) << "a delete is never routed";
    QueryPtr updated = ExecutaSql("update tarifa_teste set origem = origem where false", {}, EXECUTA_COMANDO);
    EXPECT_EQ(updated->connection(), m_dataModule->AdoDataBaseTarifario);
}

TEST_F(ExecutaSqlTest, StateQueryKeepsOneRowWithTheLastState)
{
    GravaStateQuery('I');
    GravaStateQuery('A');
    QueryPtr rows = ExecutaSql("select statequery from pg_temp.statequery");
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->field(0).asString(), "A");
}

TEST_F(ExecutaSqlTest, WorkQueriesStartEmptyAfterBeingClosed)
{
    ExecutaComandoSql("update dbo.modulousua set email = 'admin@korvelta.local' where usuario = 'ADMIN'");
    EXPECT_EQ(ConsultaValor("select email from dbo.modulousua where usuario = 'ADMIN'").toString(),
              "admin@korvelta.local");
    m_dataModule->qry2->setSql("select 1");
    m_dataModule->qry2->open();
    m_dataModule->qry2->close();
    EXPECT_TRUE(m_dataModule->qry2->sql().isEmpty());
}

TEST_F(ExecutaSqlTest, SessionTablesAreCreatedOnceAndHoldOnlyTheUsersRights)
{
    korv::db::Connection& connection = main();
    connection.execute(
        "insert into dbo.acessonivel3btn values (1, 'OUTRO', 'OPERACIONAL', 'Tabela', 'Capacidade', "
        "'Incluir', 'N')");
    UsuarioLogadoCurto = "ADMIN";
    GrupoEmpresaLogado = 1;
    EXPECT_TRUE(CriaTabelasSessao(&connection));
    EXPECT_EQ(
        connection.queryValue("select count(*) from pg_temp.acessonivel3btn").toInt(),
        connection
            .queryValue(
                "select count(*) from dbo.acessonivel3btn where cod_grupoempresa = 1 and usuario = 'ADMIN'")
            .toInt());
    EXPECT_EQ(connection.queryValue("select count(*) from pg_temp.acessonivel4btn where usuario <> 'ADMIN'")
                  .toInt(),
              0);

    UsuarioLogadoCurto = "OUTRO";
    EXPECT_FALSE(CriaTabelasSessao(&connection)) << "the tables exist on this session";
    EXPECT_EQ(connection.queryValue("select nome from pg_temp.usuario").toString(), "OUTRO");
    RecarregaDireitosSessao(&connection);
    EXPECT_EQ(
        connection.queryValue("select string_agg(enabled_btn, '') from pg_temp.acessonivel3btn").toString(),
        "N");
    LimpaSessao();
}

}  // namespace
