// What the program's database role may and may not do: it owns nothing, cannot touch the
// password column, sets and checks passwords only through the password functions, and can use
// what is added to the database after the build without anybody granting it.
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

namespace {

using korv::db::Connection;
using korv::db::DbError;

class AcessoBancoTest : public korvtest::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        runAsAdmin(
            "insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor) values "
            "(1, 'ACESSO', 2, 'OP'), (1, 'VAZIO', 2, 'OP');"
            "select dbo.stored_iae_senha(1, 'ACESSO', 'certa');");
    }
    void SetUp() override { programa = conexao(database().applicationConnInfo()); }
    static std::unique_ptr<Connection> conexao(const QString& connInfo)
    {
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = connInfo;
        return std::make_unique<Connection>(settings);
    }
    // The SQLSTATE of a statement's failure, or "" when it ran.
    QString falha(const QString& sql)
    {
        try {
            programa->execute(sql);
            return {};
        } catch (const DbError& error) {
            return error.sqlState();
        }
    }

    std::unique_ptr<Connection> programa;
};

TEST_F(AcessoBancoTest, TheProgramsRoleNeverReachesThePasswordColumn)
{
    EXPECT_EQ(programa->queryValue("select current_user").toString(), korvtest::applicationRole());
    const char* recusadas[] = {
        "select senha from dbo.modulousua",
        "select * from dbo.modulousua",
        "select count(*) from dbo.modulousua where senha is null",
        "update dbo.modulousua set senha = null where usuario = 'ACESSO'",
        "insert into dbo.modulousua (cod_grupoempresa, usuario, senha) values (1, 'NOVO', 'x')",
        // The user rows themselves are written only through the users' screen's view, by a user
        // who holds its right.
        "update dbo.modulousua set dt_acesso = localtimestamp, email = 'a@b' where usuario = 'ACESSO'",
        "insert into dbo.modulousua (cod_grupoempresa, usuario) values (1, 'NOVO')",
        "delete from dbo.modulousua where usuario = 'ACESSO'",
    };
    for (const char* sql : recusadas)
        EXPECT_EQ(falha(sql), "42501") << sql;
    EXPECT_TRUE(programa->queryValue("select dbo.issenhavalida(1, 'ACESSO', 'certa')").toBool());
    EXPECT_FALSE(programa->queryValue("select dbo.issenhavalida(1, 'ACESSO', 'errada')").toBool());
}

TEST_F(AcessoBancoTest, AFirstPasswordIsSetOnceWhateverSessionTriesAgain)
{
    programa->execute("select dbo.issenhavazia(1, 'VAZIO')");
    programa->execute("select dbo.stored_iae_senha(1, 'VAZIO', 'primeira')");
    const std::unique_ptr<Connection> outra = conexao(database().applicationConnInfo());
    for (Connection* sessao : {programa.get(), outra.get()}) {
        try {
            sessao->execute("select dbo.stored_iae_senha(1, 'VAZIO', 'segunda')");
            ADD_FAILURE() << "a password already set was replaced";
        } catch (const DbError& error) {
            EXPECT_EQ(error.message(), "A senha deste usuário já foi definida.");
        }
    }
    EXPECT_THROW(outra->execute("select dbo.stored_iae_senha(1, 'NINGUEM', 'x')"), DbError);
    EXPECT_TRUE(outra->queryValue("select dbo.issenhavalida(1, 'VAZIO', 'primeira')").toBool());
    EXPECT_FALSE(outra->queryValue("select dbo.stored_altera_senha(1, 'VAZIO', 'segunda', 'x')").toBool());
    EXPECT_TRUE(
        outra->queryValue("select dbo.stored_altera_senha(1, 'VAZIO', 'primeira', 'segunda')").toBool());
    EXPECT_TRUE(outra->queryValue("select dbo.issenhavalida(1, 'VAZIO', 'segunda')").toBool());
}

TEST_F(AcessoBancoTest, TheProgramsRoleOwnsNothingAndCreatesNothingButSessionTables)
{
    for (const char* sql : {"create table dbo.kt_nova (a int)", "create schema kt_nova",
                            "create function dbo.kt_f() returns int language sql as 'select 1'",
                            "alter table dbo.menuusado add column kt int", "truncate dbo.menuusado"})
        EXPECT_EQ(falha(sql), "42501") << sql;
    EXPECT_EQ(falha("create temp table kt_sessao (a int)"), "");
    EXPECT_EQ(
        programa
            ->queryValue("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                         "where c.relowner = current_user::regrole and n.nspname not like 'pg_temp%'")
            .toInt(),
        0);

    // Every function the program's role can run with its owner's rights fixes its search_path,
    // and no such owner is a superuser (the loopback writer of failed password tries, which only
    // the owner's functions call, is one).
    EXPECT_EQ(programa
                  ->queryValue("select string_agg(p.oid::regprocedure::text, ', ') from pg_proc p "
                               "join pg_roles r on r.oid = p.proowner "
                               "join pg_namespace n on n.oid = p.pronamespace where p.prosecdef and "
                               "has_function_privilege(p.oid, 'execute') and "
                               "has_schema_privilege(n.oid, 'usage') and "
                               "(r.rolsuper or not exists (select 1 from unnest(p.proconfig) c "
                               "where c like 'search_path=%'))")
                  .toString(),
              "");
}

TEST_F(AcessoBancoTest, WhatIsAddedAfterTheBuildIsUsableWithoutAGrant)
{
    runAsAdmin(
        "create schema kt_area; create table kt_area.kt_tabela (id serial primary key, nome text);"
        "create view kt_area.kt_visao as select nome from kt_area.kt_tabela;");
    EXPECT_EQ(falha("insert into kt_area.kt_tabela (nome) values ('um');"
                    "update kt_area.kt_tabela set nome = 'dois'; select * from kt_area.kt_visao;"
                    "delete from kt_area.kt_tabela"),
              "");
}

}  // namespace
