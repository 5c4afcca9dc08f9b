// Who the database believes a session is. Every case connects as the program's role, as anyone
// holding the workstation's settings file could, and tries what the shared login must not allow:
// clearing a password, claiming another user, writing rights or logs, guessing passwords.
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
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
            "(1, 'CLERK', 2, 'OP'), (1, 'SUP', 2, 'OP'), (2, 'CLERK', 2, 'OP');"
            "select dbo.completadireitosusuario(1, 'CLERK', 'N');"
            "select dbo.completadireitosusuario(1, 'SUP', 'S');"
            "select dbo.stored_iae_senha(1, 'CLERK', 'clerk1');"
            "select dbo.stored_iae_senha(1, 'SUP', 'sup1');"
            "select dbo.stored_iae_senha(1, 'ADMIN', 'admin1');"
            "select dbo.stored_iae_senha(2, 'CLERK', 'grupo2');");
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
    // Whether the web session procedure registered a session for the name and password.
    bool sessaoWeb(const QString& usuario, const QString& senha)
    {
        return programa->queryValue(QStringLiteral("select retorna_ok from dbo.stored_internet_session(:u, :s, 'x', null)"),
                                    {usuario, senha})
                   .toString() == QLatin1String("S");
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

// History and logs are written only by their triggers and functions, which stamp the bound user
// whatever the caller passes; the role itself adds, changes and removes nothing there.
TEST_F(IdentidadeTest, HistoryTablesAreWrittenOnlyByTheirFunctions)
{
    ASSERT_TRUE(entra("CLERK", "clerk1"));
    for (const char* tabela : {"dbo.cte_historico", "dbo.coleta_log", "dbo.fatura_historico",
                               "comissao_agentes.movimentocomissao_historico", "dbo.codocorrencia_log"}) {
        EXPECT_EQ(falha(QStringLiteral("delete from %1").arg(QLatin1String(tabela))), "42501") << tabela;
        EXPECT_EQ(falha(QStringLiteral("truncate %1").arg(QLatin1String(tabela))), "42501") << tabela;
    }
    EXPECT_EQ(falha("update dbo.cte_historico set usuario = 'ADMIN'"), "42501");
    EXPECT_EQ(falha("update dbo.coleta_log set usuario = 'ADMIN'"), "42501");
    EXPECT_EQ(falha("insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, usuario) "
                    "values ('E', 1, 1, 'ADMIN')"),
              "42501");
    EXPECT_EQ(falha("insert into dbo.fatura_historico (cod_grupoempresa, numero_fat, ds_acao, usuario) "
                    "values (1, 1, 'Baixa', 'ADMIN')"),
              "42501");

    // Every table whose name says history or log, including one added later (default privileges
    // would give it to the role), is out of the role's writes, unless it is a document's own data.
    const QString naoSaoHistorico = QStringLiteral(
        "'dbo.cotacao_historico', "      // the quotations themselves
        "'dbo.oen_config_historico', "   // the statuses an OEN model exports
        "'dbo.historico_ocorrencia', "   // the remarks of an occurrence record, edited by its screen
        "'dbo.nota_despacho_prejuizo_historico'");  // a loss case's own records, kept by its screen
    EXPECT_EQ(admin(QStringLiteral(
                        "select string_agg(c.oid::regclass::text, ', ') from pg_class c "
                        "join pg_namespace n on n.oid = c.relnamespace "
                        "where c.relkind in ('r', 'p') and n.nspname not like 'pg\\_%' "
                        "and c.relname ~ '(^|_)(hist|historico|log|auditoria|alteracoes)(_|$)' "
                        "and c.oid::regclass::text not in (%1) "
                        "and (has_any_column_privilege('%2', c.oid, 'insert') "
                        "or has_any_column_privilege('%2', c.oid, 'update') "
                        "or has_table_privilege('%2', c.oid, 'delete') "
                        "or has_table_privilege('%2', c.oid, 'truncate'))")
                        .arg(naoSaoHistorico, korvtest::applicationRole()))
                  .toString(),
              QString());

    // The writers the role calls directly name the clerk, not the user they are handed.
    const struct {
        const char* chamada;
        const char* carimbo;
    } escritores[] = {
        {"select dbo.stored_incluir_historico_cargas(77, 'E', 1, null, null, null, null, null, null, null, null, "
         "'ADMIN', null, 'N', null)",
         "select usuario from dbo.historico_carga where numero = 77"},
        {"select dbo.stored_faturamento_cc_oc_auditoria(1, 77, 1, 1, 1, 1, 0, 0, 'ADMIN')",
         "select usuario from dbo.faturamento_cc_oc_auditoria where numero_fat = 77"},
        {"select dbo.registra_proceda_historico('DOCCOB', '11222333000181', 'ADMIN')",
         "select usuario from dbo.proceda_historico where cod_cnpj_cpf = '11222333000181'"},
        {"select dbo.stored_oen_seq('11222333000181', 'ADMIN', '01012026', '1200', null)",
         "select usuario from dbo.oen_seq where cod_cnpj_cpf = '11222333000181'"},
        {"select dbo.reserva_cubagem_nd('ADMIN')", "select usuario from dbo.nota_despacho_cel"},
        {"select retornasig from dbo.stored_iae_faturacia('I', 'CAN', 'KT77', '2026-05-10', null, null, 0, 'L', 0, 0, "
         "0, 0, '2026-06-10', 'ADMIN', '2026-01-01', null, false, null, null, 'X')",
         "select vencimento_prorrogado_usuario from dbo.faturacia where fatura = 'KT77'"},
    };
    for (const auto& escritor : escritores) {
        EXPECT_EQ(falha(QLatin1String(escritor.chamada)), "") << escritor.chamada;
        EXPECT_EQ(admin(QLatin1String(escritor.carimbo)).toString(), QStringLiteral("CLERK")) << escritor.chamada;
    }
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

// The web session procedure takes a password too: the same counted check, per company group.
TEST_F(IdentidadeTest, WebSessionPasswordsAreCountedLockedAndPerGroup)
{
    programa->execute("select count(*) from generate_series(1, 6) g, "
                      "lateral dbo.stored_internet_session('SUP', 'guess' || g, 'x', null) r");
    EXPECT_EQ(admin("select count(*) from dbo.autorizacao_tentativa where usuario = 'SUP' and origem = 'WEB' "
                    "and resultado in ('R', 'B')")
                  .toInt(),
              6);
    EXPECT_FALSE(sessaoWeb("SUP", "sup1")) << "a locked account opens no session";
    EXPECT_EQ(admin("select count(*) from dbo.internet_session where username = 'SUP'").toInt(), 0);

    // CLERK exists in groups 1 and 2 with their own passwords: each is checked in its own group,
    // and a backend logged in to group 1 is checked there only.
    EXPECT_TRUE(sessaoWeb("clerk", "grupo2"));
    EXPECT_EQ(admin("select cod_grupoempresa from dbo.internet_session where username = 'CLERK'").toInt(), 2);
    ASSERT_TRUE(entra("CLERK", "clerk1"));
    EXPECT_FALSE(sessaoWeb("CLERK", "grupo2"));
    EXPECT_TRUE(sessaoWeb("CLERK", "clerk1"));
}

// A first password is chosen only on the backend whose login found the account without one.
TEST_F(IdentidadeTest, AFirstPasswordIsSetOnlyThroughTheLogin)
{
    runAsAdmin("insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor) values (1, 'NOVO', 2, 'OP');");
    EXPECT_EQ(falha("select dbo.stored_iae_senha(1, 'NOVO', 'tomada')"), "42501");
    const auto outra = conexao();
    ASSERT_TRUE(outra->queryValue("select dbo.issenhavazia(1, 'NOVO')").toBool());
    EXPECT_EQ(falha("select dbo.stored_iae_senha(1, 'NOVO', 'tomada')"), "42501")
        << "another backend's login found it empty";
    EXPECT_EQ(falha("select dbo.issenhavazia(1, 'CLERK')"), "");
    EXPECT_NE(falha("select dbo.stored_iae_senha(1, 'CLERK', 'tomada')"), "") << "CLERK has a password";
    EXPECT_TRUE(entra("CLERK", "clerk1"));
    EXPECT_TRUE(admin("select senha is null from dbo.modulousua where usuario = 'NOVO'").toBool());

    outra->execute("select dbo.stored_iae_senha(1, 'novo', 'minha')");
    EXPECT_EQ(outra->queryValue("select dbo.getusuariosessao()").toString(), QStringLiteral("NOVO"));
    EXPECT_THROW(outra->execute("select dbo.stored_iae_senha(1, 'NOVO', 'outra')"), DbError) << "once only";
    EXPECT_TRUE(entra("NOVO", "minha"));
}

// Web session ids: out of the role's reach, kept as hashes, and timed by the server's clock.
TEST_F(IdentidadeTest, WebSessionsAreReachedOnlyThroughTheirFunctions)
{
    programa->execute("set time zone 'Pacific/Kiritimati'");
    const QString sessao = programa->queryValue("select retorna_id from dbo.stored_internet_session('SUP', 'sup1', 'x', null)")
                               .toString();
    ASSERT_EQ(sessao.size(), 20);
    for (const char* sql : {"select * from dbo.internet_session", "delete from dbo.internet_session",
                            "update dbo.internet_session set dt_uso = null",
                            "insert into dbo.internet_session (username, session_id) values ('SUP', 'x')",
                            "select * from dbo.internet_session_vev"})
        EXPECT_EQ(falha(sql), "42501") << sql;
    EXPECT_EQ(admin(QStringLiteral("select count(*) from dbo.internet_session where session_id = '%1'").arg(sessao))
                  .toInt(),
              0)
        << "only the hash is kept";
    EXPECT_TRUE(admin("select dt_expira between now() + interval '50 seconds' and now() + interval '61 seconds' "
                      "from dbo.internet_session where username = 'SUP'")
                    .toBool());
    EXPECT_EQ(programa->queryValue("select usuario from dbo.stored_usa_sessao_web(:s)", {sessao}).toString(),
              QStringLiteral("SUP"));

    // A password cleared takes the user's web credentials, and the pages they opened, with it.
    const auto clerk = conexao();
    const QString credencial =
        clerk->queryValue("select dbo.stored_emite_credencial_web(1, 'CLERK', 'clerk1')").toString();
    const QString pagina =
        clerk->queryValue("select retorna_id from dbo.stored_internet_session('CLERK', :c, 'x', null)", {credencial}).toString();
    ASSERT_FALSE(clerk->queryValue("select usuario from dbo.stored_usa_sessao_web(:s)", {pagina}).isNull());
    ASSERT_TRUE(entra("SUP", "sup1"));
    programa->execute("select dbo.stored_limpa_senha_usuario('CLERK', 1, 'saiu')");
    runAsAdmin("select dbo.stored_iae_senha(1, 'CLERK', 'clerk1');");
    EXPECT_NE(clerk->queryValue("select retorna_ok from dbo.stored_internet_session('CLERK', :c, 'x', null)", {credencial})
                  .toString(),
              QStringLiteral("S"));
    EXPECT_FALSE(clerk->queryValue("select dbo.stored_sessao_web_viva(:s)", {pagina}).toBool());
}

// Every security-definer function that writes, called by a session nobody logged in to, is
// refused before it does anything; the CT-e actions also want the note screen's right.
TEST_F(IdentidadeTest, WritingSecurityDefinerFunctionsRefuseAnUnboundSession)
{
    // What a session may do before the login: log in, open web sessions with a password or a
    // credential, end its own, and the web application's use of an id.
    const QStringList semUsuario{
        "dbo.issenhavazia", "dbo.issenhavalida", "dbo.encerra_sessao", "dbo.stored_emite_credencial_web",
        "dbo.stored_revoga_credencial_web", "dbo.stored_internet_session", "dbo.stored_usa_sessao_web",
        "dbo.stored_exporta_sessao_ibmweb", "dbo.texto_aleatorio_web",
        // the web site's own login check and the activation page's new password
        "dbo.confere_senha_internet", "dbo.ativa_senha_internet"};
    korv::db::ConnectionSettings settings;
    settings.extraConnInfo = database().connInfo();
    Connection administrador(settings);
    korv::db::Dataset funcoes(&administrador, QStringLiteral(
        "select p.oid::regproc::text, format('%s %s(%s)', case p.prokind when 'p' then 'call' else 'select * from' end, "
        "p.oid::regproc, coalesce((select string_agg(format('null::%s', t::regtype), ', ' order by o) "
        "from unnest(p.proargtypes) with ordinality a(t, o)), '')) "
        "from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
        "where p.prosecdef and p.provolatile = 'v' and p.prorettype <> 'trigger'::regtype "
        "and n.nspname not like 'pg\\_%' and n.nspname <> 'dblink' "
        "and has_function_privilege(:papel, p.oid, 'execute') order by 1"));
    funcoes.setParamValues({korvtest::applicationRole()});
    funcoes.open();
    int chamadas = 0;
    for (; !funcoes.eof(); funcoes.next()) {
        const QString nome = funcoes.field(0).asString();
        if (semUsuario.contains(nome))
            continue;
        const QString estado = falha(funcoes.field(1).asString());
        EXPECT_TRUE(estado == QLatin1String("28000") || estado == QLatin1String("42501")) << qPrintable(nome) << " " << qPrintable(estado);
        ++chamadas;
    }
    EXPECT_GE(chamadas, 25);

    ASSERT_TRUE(entra("CLERK", "clerk1"));
    for (const char* sql : {"select dbo.stored_atrela_cte_liberado_nd_ext(1, 1, 'x')",
                            "select dbo.stored_desmembrar_cte_complementar(1, 1, 'x')",
                            "select dbo.stored_cancelamento_cte_automatico(1, 1, 0)"})
        EXPECT_EQ(falha(sql), "42501") << sql;
}

}  // namespace
