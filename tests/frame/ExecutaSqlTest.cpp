// The SQL helpers on a real database: binding by position, single values, tariff routing, the
// dispatch-note state and the session tables.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "platform/db/StoredProc.h"
#include "tests/frame/FrameDatabase.h"

namespace {

// Each test sends statements through the SQL helpers on a data module that is rebuilt before it,
// over one database shared by the whole suite. SetUpTestSuite puts a table tarifa_teste in both
// schemas, its single row naming the place it stands in, and origem() reads that text back, so a
// test sees which connection answered. Routing needs the switch, which a test turns on through
// restartWith. Rows written by one test are still there for the next, so counts depend on what ran
// before.
class ExecutaSqlTest : public frametest::FrameDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base's one of the same name, which therefore runs only
        // through this call.
        FrameDatabaseTest::SetUpTestSuite();
        // The routing rows differ on purpose: one in capitals, one in brackets, one for another
        // catalog and one for a scalar function.
        runScript(
            "create table dbo.tarifa_teste (origem text);"
            "insert into dbo.tarifa_teste values ('principal');"
            "create table tarifario.tarifa_teste (origem text);"
            "insert into tarifario.tarifa_teste values ('tarifario');"
            "insert into dbo.config_connection (objectname, databasename) values "
            "('TARIFA_TESTE', 'TARIFARIO'), ('[stored_tar]', 'TARIFARIO'), ('so_principal', 'KORVELTA'), "
            "('f_tarifa', 'TARIFARIO');"
            "create function dbo.f_tarifa(x integer) returns integer language sql as 'select x';");
    }
    QString origem(const QString& sql)
    {
        // Callers leave the table name unqualified, so the search_path of the connection that
        // ExecutaSql picks decides which of the two tables is read.
        QueryPtr query = ExecutaSql(sql);
        return query->field(0).asString();
    }
};

TEST_F(ExecutaSqlTest, ValuesBindByPositionOnePerMarkerOccurrence)
{
    // There are three markers, so they take 1, 2 and 40: soma is 1 + 2 = 3 and outra is 40. The
    // surplus 99 raises no error.
    QueryPtr query = ExecutaSql("select :a::int + :b::int as soma, :a::int as outra", {1, 2, 40, 99});
    EXPECT_EQ(query->fieldByName("soma").asInteger(), 3);
    EXPECT_EQ(query->fieldByName("outra").asInteger(), 40) << "the second :a takes the third value";

    try {
        // Two markers and one value: the helper must refuse the statement with ParameterCount, and
        // the name read afterwards shows that the update changed nothing.
        ExecutaSql("update dbo.modulousua set nome = :nome where usuario = :usuario", {"x"}, EXECUTA_COMANDO);
        FAIL() << "too few values must fail";
    } catch (const korv::db::DbError& error) {
        EXPECT_EQ(error.kind(), korv::db::DbError::Kind::ParameterCount);
    }
    EXPECT_EQ(ConsultaValor("select nome from dbo.modulousua where usuario = 'ADMIN'").toString(),
              "Administrador do Sistema");

    // SOMENTE_PREPARA hands the query back with its value bound but not run. The count of 1 also
    // relies on ADMIN being the only user so far; tests further down add OPERADOR to the same
    // database, so they have to run after this one.
    QueryPtr prepared =
        ExecutaSql("delete from dbo.modulousua where usuario = :u", {"ADMIN"}, SOMENTE_PREPARA);
    EXPECT_FALSE(prepared->isActive());
    EXPECT_EQ(ConsultaValor("select count(*) from dbo.modulousua").toInt(), 1)
        << "a prepared query runs nothing";
}

TEST_F(ExecutaSqlTest, ConsultaValorOfNoRowIsNull)
{
    // A null answer stands for "no such row" as well as for a stored null, so a caller cannot tell
    // the two apart by it.
    EXPECT_TRUE(korv::db::isNullValue(
        ConsultaValor("select nome from dbo.modulousua where usuario = :u", {"NINGUEM"})));
}

TEST_F(ExecutaSqlTest, ObjectOfAStatementByMode)
{
    // The command flag is the second argument of ObjetoDaInstrucao. A delete yields no object, and
    // in a batch the procedure after exec wins over the updated table, so "update dbo.a ...; exec
    // dbo.stored_b" gives dbo.stored_b. Names come back in lower case with their schema and
    // brackets kept.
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
        {"select dbo.F_Tar(:a, :b)", false, "dbo.f_tar"},
        {"select dbo.f_tar(:a) as valor", true, "dbo.f_tar"},
        {"select x from dbo.f_tar(:a)", true, "dbo.f_tar"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjetoDaInstrucao(c.sql, c.command), c.object) << c.sql;
    // Spaces, catalog, schema and the ";1" suffix are dropped, while the letter case stays.
    EXPECT_EQ(NomeObjetoSql(" TARIFARIO.dbo.Stored_X;1 "), "Stored_X");
}

TEST_F(ExecutaSqlTest, NothingIsRoutedWithoutTheSwitch)
{
    // SetUp started the module without arguments, so the row for TARIFA_TESTE exists but has no
    // effect.
    EXPECT_FALSE(ObjetoNoTarifario("dbo.tarifa_teste"));
    EXPECT_EQ(origem("select origem from tarifa_teste"), "principal");
}

TEST_F(ExecutaSqlTest, WithTheSwitchListedObjectsGoToTheTariffConnection)
{
    // The empty string fills argument 1, which stands for the server, so the switch comes second.
    restartWith({"", "redirecionatarifario"});
    EXPECT_TRUE(ObjetoNoTarifario("dbo.Tarifa_Teste")) << "letter case is ignored";
    EXPECT_FALSE(ObjetoNoTarifario("so_principal")) << "only rows of the tariff catalog count";
    EXPECT_TRUE(ObjetoNoTarifario("[dbo].[stored_tar]"));
    EXPECT_FALSE(ObjetoNoTarifario("dbo.stored_tar")) << "a bracketed row matches only a bracketed name";
    EXPECT_EQ(origem("select origem from tarifa_teste"), "tarifario");

    // ObjetoDaInstrucao gives an empty name for a delete, which leaves nothing to look up among
    // the routing rows. The condition matches no row, so the table keeps its content.
    QueryPtr deleted = ExecutaSql("delete from tarifa_teste where origem = 'nada'", {}, EXECUTA_COMANDO);
    EXPECT_EQ(deleted->connection(), m_dataModule->ADODatabase) << "a delete is never routed";
    // "where false" changes no row; only the connection chosen for the update matters here.
    QueryPtr updated = ExecutaSql("update tarifa_teste set origem = origem where false", {}, EXECUTA_COMANDO);
    EXPECT_EQ(updated->connection(), m_dataModule->AdoDataBaseTarifario);
    // The object of a statement is worked out according to the mode, so a function call has to be
    // tried in both.
    for (int modo : {ABRE_CONSULTA, EXECUTA_COMANDO}) {
        QueryPtr funcao = ExecutaSql("select dbo.f_tarifa(:x)", {7}, modo);
        EXPECT_EQ(funcao->connection(), m_dataModule->AdoDataBaseTarifario)
            << "a scalar function, mode " << modo;
    }
}

TEST_F(ExecutaSqlTest, StateQueryKeepsOneRowWithTheLastState)
{
    // The second call must replace the first row rather than add one, as readers take the first
    // row for the current state.
    GravaStateQuery('I');
    GravaStateQuery('A');
    QueryPtr rows = ExecutaSql("select statequery from pg_temp.statequery");
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->field(0).asString(), "A");
}

TEST_F(ExecutaSqlTest, WorkQueriesStartEmptyAfterBeingClosed)
{
    // A pg_temp table exists only in the session that created it, so the command and the query
    // after it must share one connection.
    ExecutaComandoSql("create temp table contato as select 'admin@korvelta.local'::text as email");
    EXPECT_EQ(ConsultaValor("select email from pg_temp.contato").toString(), "admin@korvelta.local");
    m_dataModule->qry2->setSql("select 1");
    m_dataModule->qry2->open();
    // Closing also clears the SQL text, so whoever reuses qry2 has to set its statement again
    // before opening it.
    m_dataModule->qry2->close();
    EXPECT_TRUE(m_dataModule->qry2->sql().isEmpty());
}

TEST_F(ExecutaSqlTest, SessionTablesAreCreatedOnceAndHoldOnlyTheUsersRights)
{
    korv::db::Connection& connection = main();
    // A right of another user makes the comparison below meaningful: copying the whole table would
    // give a larger count than ADMIN's own rows.
    runScript(
        "insert into dbo.acessonivel3btn values (1, 'OUTRO', 'OPERACIONAL', 'Tabela', 'Capacidade', "
        "'Incluir', 'N')");
    // CriaTabelasSessao goes by these globals, while the database knows the user from the password
    // check that entraNoBanco makes on this connection. Both have to name the same user before the
    // tables are created.
    UsuarioLogadoCurto = "ADMIN";
    GrupoEmpresaLogado = 1;
    entraNoBanco(connection, 1, "ADMIN");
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

    EXPECT_FALSE(CriaTabelasSessao(&connection)) << "the tables exist on this session";
    // The session belongs to the user who logged in on it: another name is refused.
    UsuarioLogadoCurto = "OUTRO";
    EXPECT_THROW(CriaTabelasSessao(&connection), korv::db::DbError);
    EXPECT_THROW(RecarregaDireitosSessao(&connection), korv::db::DbError);
    EXPECT_EQ(connection.queryValue("select nome from pg_temp.usuario").toString(), "ADMIN");
    LimpaSessao();
}

// The billing-clerk question: the invoice-entry right, then the clients the user may see.
TEST_F(ExecutaSqlTest, BillingClerkHoldsTheInvoiceRightAndSeesTheClient)
{
    // "on conflict do nothing" lets this script run again in the next test on the same database.
    runScript(
        "insert into dbo.modulousua (cod_grupoempresa, usuario, nome) values (1, 'OPERADOR', 'Op') "
        "on conflict do nothing; select dbo.completadireitosusuario(1, 'OPERADOR', 'N')");
    // The row holds a lower-case user and only the eight-digit root. It must still match ADMIN and
    // 12345678000199, whose first eight digits are 12345678.
    main().execute(
        "insert into dbo.cliente_usuario_acesso (usuario, cod_cnpj_cpf) values ('admin', '12345678')");
    GrupoEmpresaLogado = 1;
    const struct {
        const char* usuario;
        const char* cnpj;
        bool faturista;
    } casos[] = {
        {"ADMIN", "", true},                 // the general question
        {"ADMIN", "12345678000199", true},   // a client of the root the user sees
        {"ADMIN", "99999999000199", false},  // a client the user does not see
        {"OPERADOR", "", false},             // no invoice-entry right
        {"OPERADOR", "12345678000199", false},
    };
    for (const auto& caso : casos) {
        UsuarioLogadoCurto = QString::fromLatin1(caso.usuario);
        EXPECT_EQ(EhFaturista(true, QString::fromLatin1(caso.cnpj)), caso.faturista)
            << caso.usuario << " " << caso.cnpj;
        // With false the last answer is returned without a new question. After ADMIN with
        // 99999999000199 it is still false, although the general question for ADMIN gives true.
        EXPECT_EQ(EhFaturista(false), caso.faturista) << "the answer is kept";
    }
    UsuarioLogadoCurto.clear();
}

// The archive rights of one user given to another: only that branch of the menu changes.
TEST_F(ExecutaSqlTest, ArchiveRightsAreCopiedAndTheOtherRightsStay)
{
    runScript(
        "insert into dbo.modulousua (cod_grupoempresa, usuario, nome) values (1, 'OPERADOR', 'Op') "
        "on conflict do nothing; select dbo.completadireitosusuario(1, 'OPERADOR', 'N')");
    entraNoBanco(main(), 1, "ADMIN");  // who may change users
    // One ordered string per menu branch lets a single comparison cover each of its entries and
    // their state.
    const QString direitos =
        "select string_agg(desc_nivel2 || '>' || desc_nivel3 || '=' || enabled_menu, ',' order by "
        "desc_nivel3) "
        "from dbo.acessonivel3menu where cod_grupoempresa = 1 and usuario = :u and desc_nivel2 = :n2";
    const QString arquivoAdmin = ConsultaValor(direitos, {"ADMIN", "Arquivo"}).toString();
    const QString faturamentoAntes = ConsultaValor(direitos, {"OPERADOR", "Faturamento"}).toString();
    // These two keep the checks below from passing for nothing: there must be archive rights to
    // copy, and the operator must lack some invoice right that a copy of too many branches could
    // change.
    ASSERT_FALSE(arquivoAdmin.isEmpty());
    ASSERT_TRUE(faturamentoAntes.contains("=N"));

    korv::db::StoredProc copia(&main(), "STORED_COPIA_USUARIO_GED");
    // The source user comes first and the target second. The lower-case "admin" must find the
    // rights stored under ADMIN.
    copia.params().assignByPosition(QVariantList{"admin", "OPERADOR", 1, 1});
    copia.execute();
    EXPECT_EQ(ConsultaValor(direitos, {"OPERADOR", "Arquivo"}).toString(), arquivoAdmin);
    EXPECT_EQ(ConsultaValor(direitos, {"OPERADOR", "Faturamento"}).toString(), faturamentoAntes);

    // The same object runs again with new values. An unknown target must raise an error and leave
    // no rights rows behind.
    copia.params().assignByPosition(QVariantList{"ADMIN", "NINGUEM", 1, 1});
    EXPECT_THROW(copia.execute(), korv::db::DbError);
    EXPECT_EQ(ConsultaValor("select count(*) from dbo.acessonivel3menu where usuario = 'NINGUEM'").toInt(),
              0);
}

}  // namespace
