// Background database work: two procedure threads at once with their semaphores (a second
// start of the same semaphore refused before any thread starts), the counter that keeps the
// program open, a failing procedure (exception statement, one message in the interface thread,
// the counter still falls), the finish-first check, and the plain SQL command thread.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UThreadSql.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"

namespace {

// Runs stored procedures and a plain command on background threads against a PostgreSQL database
// and checks what they leave behind. prepara builds a thread around a slow procedure, which takes
// the advisory lock 7001 before it writes; Bloqueio holds that lock from a session of its own, so
// a test decides when the procedures may go on. The tests put spies on a thread, start it and wait
// with the event loop running. Then they read the rows through main(), the global counter
// ProcessosParalelos and the messages caught by the dialog hook.
constexpr int chaveEspera = 7001;  // the advisory lock the test holds to keep procedures waiting

class ThreadSqlTest : public frametest::FrameDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        // The literal 7001 must stay equal to chaveEspera, or Bloqueio holds nothing back. The
        // lock is a transaction lock, so the second procedure goes on when the first one's
        // transaction ends. The failure is raised after the insert, so a missing row proves a
        // rollback.
        runAsAdmin("create table dbo.teste_trabalho (chave integer, usuario varchar(10));"
                   "create function dbo.stored_trabalho_lento(p_chave integer, p_falha boolean) returns void "
                   "language plpgsql as $$ begin "
                   "  perform pg_advisory_xact_lock(7001); "
                   "  insert into dbo.teste_trabalho select p_chave, u.nome from pg_temp.usuario u; "
                   "  if p_falha then raise exception 'Falha de propósito %', p_chave; end if; "
                   "end $$;");
    }
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        GrupoEmpresaLogado = 1;
        UsuarioLogadoCurto = "OPERADOR";
        CredencialSessao.clear();
        entraNoBanco(main(), 1, UsuarioLogadoCurto);
        CriaTabelasSessao(&main());  // as the login does: the credential the threads present
        main().execute("delete from dbo.teste_trabalho");
        // The counter is global to the process, so a value left by an earlier test would spoil the
        // checks for 2 and 0.
        ProcessosParalelos = 0;
    }
    void TearDown() override
    {
        UsuarioLogadoCurto.clear();
        CredencialSessao.clear();
        FrameDatabaseTest::TearDown();
    }
    static QString semaforo(const char* acao, const QString& nome)
    {
        // For example, libera with manifesto-1-7 gives select
        // dbo.semaforo_libera('manifesto-1-7').
        return QStringLiteral("select dbo.semaforo_%1('%2')").arg(acao, nome);
    }
    // A thread prepared for procedure key `chave` between the semaphore's statements.
    TTExecStored* prepara(int chave, const QString& nomeSemaforo, bool falha = false)
    {
        korv::db::StoredProc proc(&main(), "STORED_TRABALHO_LENTO");
        proc.setParamValues({chave, falha});
        auto thread = std::make_unique<TTExecStored>();
        // Prepara throws when the semaphore is taken, and the unique_ptr then destroys the thread.
        // The same release statement serves as finish and as exception statement, and false means
        // that the procedure runs before the finish.
        thread->Prepara(proc, "OPERADOR", semaforo("adquire", nomeSemaforo), semaforo("libera", nomeSemaforo), false,
                        QStringLiteral("1-%1-1").arg(chave), semaforo("libera", nomeSemaforo));
        return thread.release();
    }
    int linhas() { return main().queryValue("select count(*) from dbo.teste_trabalho").toInt(); }
    // qWaitFor processes events while it waits, so signals and messages queued from the threads
    // arrive; after 20 seconds it gives false.
    static bool aguarda(const std::function<bool()>& condicao) { return QTest::qWaitFor(condicao, 20000); }
};

// A session of the test's own that holds the lock the procedures wait for.
struct Bloqueio {
    explicit Bloqueio(const QString& connInfo)
    {
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = connInfo;
        conexao = std::make_unique<korv::db::Connection>(settings);
        conexao->execute(QStringLiteral("select pg_advisory_lock(%1)").arg(chaveEspera));
    }
    void libera() { conexao->execute(QStringLiteral("select pg_advisory_unlock(%1)").arg(chaveEspera)); }
    std::unique_ptr<korv::db::Connection> conexao;
};

TEST_F(ThreadSqlTest, TwoConcurrentStartsKeepTheCounterAndTheSemaphore)
{
    // The lock must be held before the threads start. Otherwise the first could finish before the
    // second begins, and the counter might not show 2.
    Bloqueio bloqueio(connInfo());
    TTExecStored* primeiro = prepara(5, "manifesto-1-5");
    EXPECT_EQ(primeiro->Identificacao(), "1-5-1");

    // The same semaphore, taken at preparation: refused to the caller, no thread starts.
    try {
        std::unique_ptr<TTExecStored> repetido(prepara(6, "manifesto-1-5"));
        ADD_FAILURE() << "the semaphore was taken twice";
    } catch (const korv::db::DbError& erro) {
        EXPECT_TRUE(erro.userMessage().contains("já está em execução")) << erro.userMessage().toStdString();
    }

    TTExecStored* segundo = prepara(7, "manifesto-1-7");
    QSignalSpy fim1(primeiro, &QThread::finished), fim2(segundo, &QThread::finished);
    primeiro->start();
    segundo->start();
    ASSERT_TRUE(aguarda([] { return ProcessosParalelos.load() == 2; }));
    EXPECT_EQ(linhas(), 0) << "both wait for the test's lock";

    bloqueio.libera();
    ASSERT_TRUE(aguarda([&] { return fim1.count() == 1 && fim2.count() == 1; }));
    EXPECT_EQ(ProcessosParalelos.load(), 0);
    EXPECT_EQ(main().queryValue("select string_agg(chave || usuario, ',' order by chave) from dbo.teste_trabalho")
                  .toString(),
              "5OPERADOR,7OPERADOR")
        << "each thread's own session has the user's session table";

    // The finish statement let the semaphore go.
    std::unique_ptr<TTExecStored> depois(prepara(8, "manifesto-1-5"));
}

TEST_F(ThreadSqlTest, AFailingProcedureRunsTheExceptionStatementAndTellsTheUserOnce)
{
    korv::ui::ScopedDialogHook hook;
    TTExecStored* thread = prepara(9, "manifesto-1-9", true);
    QSignalSpy fim(thread, &QThread::finished);
    thread->start();
    // The thread's end and the message reach the interface thread separately, so both are awaited.
    ASSERT_TRUE(aguarda([&] { return fim.count() == 1 && !hook.messages().isEmpty(); }));
    // Gives a second message time to appear; the exact list below would then fail.
    QTest::qWait(50);
    EXPECT_EQ(hook.messages(),
              QStringList{"Atenção, ocorreu o seguinte problema em 1-9-1: \nFalha de propósito 9"});
    EXPECT_EQ(hook.shown().front().icon, QMessageBox::Critical);
    EXPECT_EQ(ProcessosParalelos.load(), 0);
    EXPECT_EQ(linhas(), 0) << "the procedure's work was rolled back";
    std::unique_ptr<TTExecStored> outro(prepara(10, "manifesto-1-9"));  // the semaphore is free again
}

TEST_F(ThreadSqlTest, FinishFirstNeedsBothStatements)
{
    korv::db::StoredProc proc(&main(), "STORED_TRABALHO_LENTO");
    proc.setParamValues({11, false});
    // One pair lacks the finish statement, the other has a single blank as exception statement,
    // which counts as missing too.
    for (const auto& [finaliza, excecao] : {std::pair{"", "select 1"}, std::pair{"select 1", " "}}) {
        TTExecStored thread;
        try {
            thread.Prepara(proc, "OPERADOR", semaforo("adquire", "x"), finaliza, true, "t", excecao);
            ADD_FAILURE() << "prepared without " << (*finaliza ? "exception" : "finish") << " statement";
        } catch (const std::runtime_error& erro) {
            EXPECT_STREQ(erro.what(), "Faltando Parâmetro \"Finaliza Semáforo\" ou \"Exception Semáforo\"!");
        }
    }
    // Finish first: the start statement is not run at all.
    TTExecStored thread;
    thread.Prepara(proc, "OPERADOR", "select dbo.semaforo_adquire('y')", "select 1", true, "t", "select 1");
    // Succeeds because the preparation above did not take y; had it done so, prepara would throw
    // here.
    std::unique_ptr<TTExecStored> outro(prepara(12, "y"));
}

TEST_F(ThreadSqlTest, SqlCommandThreadRunsOnItsOwnSessionAndFailsQuietly)
{
    korv::ui::ScopedDialogHook hook;
    auto* comando = new TExecSQLCMD;
    QSignalSpy fim(comando, &QThread::finished);
    // The row is written when :x receives ok, the second value, and its name comes from the
    // thread's own temporary table, so one row proves both the binding order and the session.
    comando->DefineComando("insert into dbo.teste_trabalho select :chave, nome from pg_temp.usuario where :x = 'ok'",
                           {21, "ok"});
    comando->start();
    ASSERT_TRUE(aguarda([&] { return fim.count() == 1; }));
    EXPECT_EQ(main().queryValue("select usuario from dbo.teste_trabalho where chave = 21").toString(), "OPERADOR");

    auto* falho = new TExecSQLCMD;
    QSignalSpy erro(falho, &TExecSQLCMD::falhou), fimFalho(falho, &QThread::finished);
    falho->DefineComando("select * from dbo.tabela_que_nao_existe", {});
    falho->start();
    ASSERT_TRUE(aguarda([&] { return fimFalho.count() == 1; }));
    EXPECT_EQ(erro.count(), 1);
    // Leaves time for a late dialog before the check that none was shown.
    QTest::qWait(20);
    EXPECT_TRUE(hook.shown().empty());
}

}  // namespace
