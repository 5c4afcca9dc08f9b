// Who the database believes a session is. Every case connects as the program's role, as anyone
// holding the workstation's settings file could, and tries what the shared login must not allow:
// clearing a password, claiming another user, writing rights or logs, guessing passwords.
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

namespace {

using korv::db::Connection;
using korv::db::DbError;

class IdentidadeTest : public korvtest::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        // CLERK may use no security screen; SUP is a supervisor with the users' screen's rights.
        runAsAdmin(
            "insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor) values "
            "(1, 'CLERK', 2, 'OP'), (1, 'SUP', 2, 'OP');"
            "select dbo.completadireitosusuario(1, 'CLERK', 'N');"
            "select dbo.completadireitosusuario(1, 'SUP', 'S');"
            "select dbo.stored_iae_senha(1, 'CLERK', 'clerk1');"
            "select dbo.stored_iae_senha(1, 'SUP', 'sup1');"
            "select dbo.stored_iae_senha(1, 'ADMIN', 'admin1');");
    }
    void SetUp() override
    {
        runAsAdmin("delete from dbo.autorizacao_tentativa;");
        programa = conexao();
    }
    static std::unique_ptr<Connection> conexao()
    {
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = database().applicationConnInfo();
        return std::make_unique<Connection>(settings);
    }
    static korv::db::Variant admin(const QString& sql)
    {
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = database().connInfo();
        return Connection(settings).queryValue(sql);
    }
    // The SQLSTATE of a statement's failure on the program's session, or "" when it ran.
    QString falha(const QString& sql)
    {
        try {
            programa->execute(sql);
            return {};
        } catch (const DbError& error) {
            return error.sqlState().isEmpty() ? QStringLiteral("?") : error.sqlState();
        }
    }
    bool entra(const QString& usuario, const QString& senha)
    {
        return programa->queryValue(QStringLiteral("select dbo.issenhavalida(1, :u, :s)"), {usuario, senha})
            .toBool();
    }

    std::unique_ptr<Connection> programa;
};

// Clearing a password and choosing a new one, logged in as nobody or as a plain clerk.
TEST_F(IdentidadeTest, APasswordIsClearedOnlyByAUserWhoMayChangeUsers)
{
    EXPECT_NE(falha("select dbo.stored_limpa_senha_usuario('ADMIN', 1, 'x')"), "");
    ASSERT_TRUE(entra("CLERK", "clerk1"));
    EXPECT_EQ(falha("select dbo.stored_limpa_senha_usuario('ADMIN', 1, 'x')"), "42501");
    EXPECT_EQ(falha("select dbo.stored_inativar_senha_usuario('ADMIN', 1, 'x')"), "42501");
    EXPECT_NE(falha("select dbo.stored_iae_senha(1, 'ADMIN', 'pwned123')"), "");
    EXPECT_TRUE(admin("select senha is not null and not senha_inativa from dbo.modulousua "
                      "where usuario = 'ADMIN'")
                    .toBool());

    // The supervisor may, and the log names him whatever the caller says.
    ASSERT_TRUE(entra("SUP", "sup1"));
    EXPECT_EQ(falha("select dbo.stored_limpa_senha_usuario('CLERK', 1, 'ALGUEM')"), "");
    EXPECT_EQ(admin("select usuario_acao from dbo.modulousua_senha_log where usuario = 'CLERK' "
                    "order by id desc limit 1")
                  .toString(),
              QStringLiteral("SUP"));
    runAsAdmin("select dbo.stored_iae_senha(1, 'CLERK', 'clerk1');");
}

// The session's user comes from the login, never from what the session says.
TEST_F(IdentidadeTest, ASessionCannotClaimAnotherUser)
{
    EXPECT_NE(falha("select dbo.criatabelassessao('SUP', 1)"), "") << "nobody logged in";
    ASSERT_TRUE(entra("CLERK", "clerk1"));
    EXPECT_EQ(falha("select dbo.criatabelassessao('SUP', 1)"), "42501");
    EXPECT_EQ(falha("select dbo.recarregadireitossessao('SUP', 1)"), "42501");
    EXPECT_EQ(falha("select dbo.vincula_identidade(1, 'SUP')"), "42501");
    EXPECT_EQ(falha("insert into dbo.sessao_identidade values (pg_backend_pid(), now(), 1, 'SUP')"), "42501");
    EXPECT_EQ(falha("select dbo.vincula_sessao('00')"), "28000");
    EXPECT_EQ(falha("select dbo.criatabelassessao('CLERK', 1)"), "");
    // A forged session row changes no stamp.
    programa->execute("update pg_temp.usuario set nome = 'SUP'");
    EXPECT_EQ(programa->queryValue("select dbo.getusuariosessao()").toString(), QStringLiteral("CLERK"));

    // Another session of the same program is bound only by the credential the login issued.
    const QString credencial =
        programa->queryValue("select dbo.vincula_sessao_programa(null, 1, 'CLERK')").toString();
    ASSERT_EQ(credencial.size(), 64);
    const auto outra = conexao();
    EXPECT_THROW(outra->queryValue("select dbo.vincula_sessao_programa(:c, 1, 'SUP')", {credencial}), DbError);
    EXPECT_EQ(outra->queryValue("select dbo.vincula_sessao_programa(:c, 1, 'CLERK')", {credencial}).toString(),
              credencial);
    EXPECT_EQ(outra->queryValue("select dbo.getusuariosessao()").toString(), QStringLiteral("CLERK"));
}

// Rights, users, passwords and their logs are out of reach of direct writes.
TEST_F(IdentidadeTest, SecurityTablesRefuseTheProgramsRole)
{
    ASSERT_TRUE(entra("CLERK", "clerk1"));
    const char* escritas[] = {
        "insert into dbo.acessonivel4menu values (1, 'CLERK', 'OPERACIONAL', 'A', 'B', 'C', 'S')",
        "update dbo.acessonivel3btn set enabled_btn = 'S' where usuario = 'CLERK'",
        "delete from dbo.acessonivel1menu where usuario = 'SUP'",
        "update dbo.modulousua set senha_inativa = true where usuario = 'ADMIN'",
        "delete from dbo.modulousua_senha_log",
        "delete from dbo.copiadireitousu_log",
        "insert into dbo.autorizacao_log (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, "
        "desc_nivel3, desc_nivel4) values (1, 'SUP', 'a', 'b', 'c', 'd')",
        "delete from dbo.autorizacao_tentativa",
        "select * from dbo.sessao_credencial",
        // What the users' screen may do through its view and functions, this clerk may not.
        "update dbo.view_modulousua set email = 'x' where usuario = 'ADMIN'",
        "select dbo.alterna_direito_usuario(1, 1, 'CLERK', 'OPERACIONAL')",
        "select dbo.completadireitosusuario(1, 'CLERK', 'S')",
        "select dbo.stored_copia_usuario_ext('ADMIN', 'CLERK', 1, 1)",
        "select dbo.stored_exclui_usuario('SUP', 1)",
    };
    for (const char* sql : escritas)
        EXPECT_EQ(falha(sql), "42501") << sql;
    EXPECT_EQ(admin("select count(*) from dbo.acessonivel3btn where usuario = 'CLERK' and enabled_btn = 'S'")
                  .toInt(),
              0);
}

// Guessing: every try counts per account, on the server's clock, and a failure survives the
// caller's rollback and any time zone the session picks.
TEST_F(IdentidadeTest, PasswordGuessesAreCountedAndLockTheAccount)
{
    ASSERT_TRUE(entra("CLERK", "clerk1"));  // the clerk who asks for the authorisation
    programa->execute("set time zone 'Pacific/Kiritimati'");
    for (int i = 0; i < 3; ++i) {
        programa->execute("begin");
        EXPECT_FALSE(entra("SUP", "errada"));
        programa->execute("rollback");
    }
    EXPECT_FALSE(programa->queryValue("select dbo.stored_autoriza(1, 'SUP', 'errada', 'a', 'b', 'c', 'd', "
                                      "null, null, null)")
                     .toBool());
    EXPECT_FALSE(entra("SUP", "errada"));
    EXPECT_EQ(admin("select count(*) from dbo.autorizacao_tentativa where usuario = 'SUP' and resultado = 'R'")
                  .toInt(),
              5);
    EXPECT_FALSE(entra("SUP", "sup1")) << "locked out: the right password is refused unchecked";
    EXPECT_TRUE(admin("select abs(extract(epoch from max(momento) - (now() at time zone 'UTC'))) < 60 "
                      "from dbo.autorizacao_tentativa")
                    .toBool());
    runAsAdmin("update dbo.autorizacao_tentativa set momento = momento - interval '11 minutes';");
    EXPECT_TRUE(entra("SUP", "sup1"));

    // Changing a password is a guess too, and only for the user himself.
    EXPECT_EQ(falha("select dbo.stored_altera_senha(1, 'ADMIN', 'admin1', 'nova')"), "42501");
    EXPECT_FALSE(programa->queryValue("select dbo.stored_altera_senha(1, 'SUP', 'errada', 'nova')").toBool());
    EXPECT_EQ(admin("select count(*) from dbo.autorizacao_tentativa where origem = 'TROCA'").toInt(), 1);
}

}  // namespace
