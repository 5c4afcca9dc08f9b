// The session: settings, errors, notices, transactions, COPY and a lost connection.
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <functional>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "tests/db/DbTestSupport.h"

using namespace korv::db;

namespace {

// The base fixture supplies the open-on-demand connection and the settings from which some tests
// build a second session.
class ConnectionTest : public korvtest::DbTest {};

TEST_F(ConnectionTest, OneSessionWithItsSearchPathAndTemporaryTables)
{
    EXPECT_FALSE(connection->isOpen());  // opens on first use
    // A temporary table is visible to the session that created it and to no other, so the insert
    // and the select succeed just because the three calls share one session.
    connection->execute(QStringLiteral("create temp table usuario (nome text)"));
    connection->execute(QStringLiteral("insert into usuario values (:n)"), {QStringLiteral("ANA")});
    EXPECT_EQ(connection->queryValue(QStringLiteral("select nome from usuario")).toString(),
              QStringLiteral("ANA"));
    EXPECT_EQ(connection->queryValue(QStringLiteral("select current_schema()")).toString(),
              QStringLiteral("dbo"));
    // The table is created with its schema and read without it below, which shows that the search
    // path resolves the bare name. Two statements go in one call, which works here without values.
    connection->execute(
        QStringLiteral("create table dbo.onde (lugar text); insert into dbo.onde values ('dbo')"));
    EXPECT_EQ(connection->queryValue(QStringLiteral("select lugar from onde")).toString(),
              QStringLiteral("dbo"));

    // The same server and database with another search path: the first schema named becomes the
    // current one, so unqualified names resolve to tarifario before dbo.
    ConnectionSettings tariff = settings();
    tariff.searchPath = QStringLiteral("tarifario, dbo");
    Connection second(tariff);
    EXPECT_EQ(second.queryValue(QStringLiteral("select current_schema()")).toString(),
              QStringLiteral("tarifario"));
    EXPECT_NE(second.backendPid(), connection->backendPid());
    // to_regclass answers null for an unknown name instead of raising an error, so a null here
    // means that the first session's temporary table cannot be seen from the second.
    EXPECT_TRUE(second.queryValue(QStringLiteral("select to_regclass('pg_temp.usuario')")).isNull());
}

TEST_F(ConnectionTest, ServerErrorsCarryMessageAndSqlState)
{
    struct Case {
        const char* sql;
        const char* state;
    };
    const Case cases[] = {{"select * from tabela_que_nao_existe", "42P01"},
                          {"select 1/0", "22012"},
                          {"do $$ begin raise exception 'Cliente bloqueado'; end $$", "P0001"}};
    // The same connection runs all the cases in turn, so a session left unusable by one error
    // would make the next case fail with a different state.
    for (const Case& c : cases) {
        try {
            connection->execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Server);
            EXPECT_EQ(e.sqlState(), QString::fromLatin1(c.state)) << c.sql;
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    try {
        connection->execute(QStringLiteral("do $$ begin raise exception 'Cliente bloqueado'; end $$"));
    } catch (const DbError& e) {
        // The message is the bare text given to raise, with no severity prefix or context lines,
        // so a screen can show it to the user as it is.
        EXPECT_EQ(e.message(), QStringLiteral("Cliente bloqueado"));
    }
    // The session is still usable after errors.
    EXPECT_EQ(connection->queryValue(QStringLiteral("select 7")).toInt(), 7);
}

TEST_F(ConnectionTest, TooFewValuesFailBeforeAnythingIsSent)
{
    connection->execute(QStringLiteral("create temp table t (a int, b int)"));
    // Values are taken by position, one for each occurrence of a placeholder, even when the name
    // repeats: ":a, :a" needs two. One value is refused; with 1, 2, 3 the row becomes a = 1, b =
    // 2.
    EXPECT_THROW(connection->execute(QStringLiteral("insert into t values (:a, :a)"), {1}), DbError);
    connection->execute(QStringLiteral("insert into t values (:a, :a)"), {1, 2, 3});  // extra ignored
    EXPECT_EQ(connection->queryValue(QStringLiteral("select count(*) from t")).toInt(), 1);
    EXPECT_EQ(connection->queryValue(QStringLiteral("select b from t")).toInt(), 2);
}

TEST_F(ConnectionTest, TransactionGuardRollsBackUnlessCommitted)
{
    // Created outside a transaction, the table outlives the rollbacks below.
    connection->execute(QStringLiteral("create table tx (a int)"));
    {
        // The guard goes out of scope without a commit, so its destructor rolls the insert of 1
        // back.
        Transaction t(*connection);
        connection->execute(QStringLiteral("insert into tx values (1)"));
    }
    {
        Transaction t(*connection);
        connection->execute(QStringLiteral("insert into tx values (2)"));
        t.commit();
    }
    try {
        Transaction t(*connection);
        connection->execute(QStringLiteral("insert into tx values (3)"));
        // 'x' is no integer, so this statement throws and the commit below is not reached.
        // Unwinding destroys the guard, which takes the 3 back as well and leaves the 2 as the one
        // row.
        connection->execute(QStringLiteral("insert into tx values ('x')"));
        t.commit();
    } catch (const DbError&) {
    }
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(connection->queryValue(QStringLiteral("select string_agg(a::text, ',') from tx")).toString(),
              QStringLiteral("2"));
}

TEST_F(ConnectionTest, NoticesReachTheHandlerAndTheSignal)
{
    QStringList received;
    connection->setNoticeHandler([&](const QString& m) { received << m; });
    QSignalSpy spy(connection.get(), &Connection::notice);
    connection->execute(
        QStringLiteral("do $$ begin raise notice 'Processando 1 de 2'; "
                       "raise notice 'Processando 2 de 2'; end $$"));
    // Checked straight after execute, with no event loop run in between: both notices have to be
    // delivered, in order, before the call returns.
    EXPECT_EQ(received,
              (QStringList{QStringLiteral("Processando 1 de 2"), QStringLiteral("Processando 2 de 2")}));
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(ConnectionTest, CopyInLoadsRowsWithSpecialCharactersAndNulls)
{
    connection->execute(
        QStringLiteral("create temp table carga (id int, texto text, valor numeric(19,4), dia date)"));
    std::vector<QVariantList> rows;
    // The text holds a tab, a backslash and a newline, which in COPY's text format separate
    // columns, start an escape and end a row; unescaped they would break the load. Even rows have
    // no date, odd rows have one.
    for (int i = 0; i < 500; ++i)
        rows.push_back({i, QStringLiteral("linha\t%1\\ \"ação\"\n").arg(i),
                        QVariant::fromValue(Currency::fromRaw(i)),
                        i % 2 ? QVariant(QDate(2024, 1, 31)) : QVariant()});
    EXPECT_EQ(connection->copyIn(QStringLiteral("copy carga (id, texto, valor, dia) from stdin"), rows), 500);
    EXPECT_EQ(connection->queryValue(QStringLiteral("select texto from carga where id = 7")).toString(),
              QStringLiteral("linha\t7\\ \"ação\"\n"));
    // The raw amounts 0 to 499 add up to 499 * 500 / 2 = 124750, so one amount lost or rounded
    // would show. count(dia) skips nulls and finds the 250 odd rows.
    EXPECT_EQ(connection->queryValue(QStringLiteral("select sum(valor) from carga")).value<Currency>(),
              Currency::fromRaw(499 * 500 / 2));
    EXPECT_EQ(connection->queryValue(QStringLiteral("select count(dia) from carga")).toInt(), 250);
    // The server refuses "x" as an integer, and the failed COPY adds nothing: the count stays at
    // 500.
    EXPECT_THROW(connection->copyIn(QStringLiteral("copy carga (id) from stdin"), {{QStringLiteral("x")}}),
                 DbError);
    EXPECT_EQ(connection->queryValue(QStringLiteral("select count(*) from carga")).toInt(), 500);
}

// Statements and COPYs in one request: one answer per statement, and a COPY that fails undoes
// what the request did before it.
TEST_F(ConnectionTest, CopiesAmongStatementsRunAsOneTransaction)
{
    connection->execute(
        QStringLiteral("create temp table carga (id int); create temp table outra (texto text)"));
    const quint64 antes = connection->roundTrips();
    // Data blocks go to the COPYs in order. A COPY answers with its row count, a select with its
    // value. The second block holds a backslash and a "t", the COPY escape for a tab, so its first
    // row reads back with a real tab.
    EXPECT_EQ(connection->copyInTextAmong(QStringLiteral("copy carga from stdin; copy outra from stdin; "
                                                         "select string_agg(texto, ',') from outra; "
                                                         "select count(*) from carga where false"),
                                          {"1\n2\n", "a\\tb\nc\n"}),
              (QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("a\tb,c"),
                           QStringLiteral("0")}));
    EXPECT_EQ(connection->roundTrips() - antes, 2u);  // the second COPY waited for the server again
    // The first COPY takes the 3, the second fails on "x". As the request is one transaction, the
    // 3 goes too, and the table keeps 1 and 2 from the request before.
    try {
        connection->copyInTextAmong(QStringLiteral("copy carga from stdin; copy carga from stdin; select 1"),
                                    {"3\n", "x\n"});
        ADD_FAILURE() << "copied";
    } catch (const DbError& erro) {
        EXPECT_EQ(erro.sqlState(), QStringLiteral("22P02"));
    }
    EXPECT_EQ(
        connection->queryValue(QStringLiteral("select string_agg(id::text, ',' order by id) from carga"))
            .toString(),
        QStringLiteral("1,2"));
    EXPECT_FALSE(connection->inTransaction());
}

// Rows come one by one with their escapes, which copyTextValue undoes; a receiver that throws
// stops nothing on the server's side: its error reaches the caller and the session goes on.
TEST_F(ConnectionTest, CopyOutHandsEachRowAndARefusingReceiverLeavesTheSessionUsable)
{
    // Holds the characters that COPY writes as backslash escapes (tab, backslash, newline,
    // carriage return, backspace, vertical tab, form feed) and some non-ASCII letters to check the
    // encoding.
    const QString texto = QStringLiteral("a\tb\\c\nd\re\bf\vg\fh ação");
    connection->execute(QStringLiteral("create temp table saida as select i, :t::text || i as texto "
                                       "from generate_series(1, 300) i"),
                        {texto});
    QList<QByteArray> linhas;
    EXPECT_EQ(connection->copyOut(QStringLiteral("copy (select texto from saida order by i) to stdout"),
                                  [&](const char* row, int length) { linhas << QByteArray(row, length); }),
              300);
    ASSERT_EQ(linhas.size(), 300);
    EXPECT_TRUE(linhas[6].endsWith('\n'));
    // Index 6 is the row with i = 7, hence the "7" at the end. The length is cut by one because
    // the row still carries its newline, which is not part of the value.
    EXPECT_EQ(QString::fromUtf8(Connection::copyTextValue(linhas[6].constData(), int(linhas[6].size()) - 1)),
              texto + QStringLiteral("7"));

    int recebidas = 0;
    EXPECT_THROW(connection->copyOut(QStringLiteral("copy saida to stdout"),
                                     [&](const char*, int) {
                                         // Thrown at the second of 300 rows: the count must stop
                                         // at 2, so the rows still on their way are not handed
                                         // over, and the next query must work.
                                         if (++recebidas == 2)
                                             throw std::runtime_error("disco cheio");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(recebidas, 2);
    EXPECT_EQ(connection->queryValue(QStringLiteral("select count(*) from saida")).toInt(), 300);
    EXPECT_THROW(connection->copyOut(QStringLiteral("copy (select 1 / 0) to stdout"), [](const char*, int) {}),
                 DbError);
    EXPECT_EQ(connection->queryValue(QStringLiteral("select 2")).toInt(), 2);
}

// A COPY fed block by block from an event loop (a workbook import): a handler that runs a
// statement meanwhile is refused, instead of ending the COPY and aborting its transaction.
TEST_F(ConnectionTest, AStatementWhileACopyIsFedIsRefusedAndTheCopyGoesOn)
{
    connection->execute(QStringLiteral("create temp table carga (id int)"));
    // The COPY is fed by hand, so the transaction is opened by hand too; the commit at the end
    // shows that the refused statements did not abort it.
    connection->begin();
    // Leaves the session in COPY mode, waiting for data, so the rows go in through the libpq
    // handle directly.
    connection->exec("copy carga (id) from stdin");
    ASSERT_EQ(PQputCopyData(connection->handle(), "1\n", 2), 1);
    // Covers a query with values, a plain statement and a background one. All three have to throw,
    // the background one too, although inside an ordinary transaction it just returns false.
    for (const auto& statement : std::vector<std::function<void()>>{
             [&] { connection->queryValue(QStringLiteral("select :n"), {1}); },
             [&] { connection->execute(QStringLiteral("select 1")); },
             [&] { connection->sendInBackground(QStringLiteral("select 1")); }}) {
        try {
            statement();
            ADD_FAILURE() << "a statement ran in the middle of the COPY";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("ocupada"))) << e.message().toStdString();
        }
    }
    // A second row accepted after the three refusals shows that the COPY is still open.
    ASSERT_EQ(PQputCopyData(connection->handle(), "2\n", 2), 1);
    PQputCopyEnd(connection->handle(), nullptr);
    // The null passed to PQputCopyEnd ends the COPY normally; a text there would make it fail. The
    // result is owned by the pointer, which clears it.
    const ResultPtr copied(PQgetResult(connection->handle()), PQclear);
    EXPECT_EQ(PQresultStatus(copied.get()), PGRES_COMMAND_OK) << PQresultErrorMessage(copied.get());
    // libpq counts a command as finished once PQgetResult returns null; without emptying it the
    // commit below would find the session busy.
    while (PGresult* rest = PQgetResult(connection->handle()))
        PQclear(rest);
    connection->commit();
    EXPECT_EQ(connection->queryValue(QStringLiteral("select string_agg(id::text, ',' order by id) from carga")).toString(),
              QStringLiteral("1,2"));
}

TEST_F(ConnectionTest, StatementTimeoutCancelsLongWork)
{
    // The limit is in milliseconds: 100 against a sleep of five seconds.
    connection->setStatementTimeout(100);
    try {
        connection->execute(QStringLiteral("select pg_sleep(5)"));
        ADD_FAILURE() << "no timeout";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("57014"));
    }
    // The limit belongs to the session and would hold for later statements; zero switches it off.
    connection->setStatementTimeout(0);
    EXPECT_EQ(connection->queryValue(QStringLiteral("select 1")).toInt(), 1);
}

TEST_F(ConnectionTest, LostConnectionIsReportedAndTheNextUseReconnects)
{
    // A statement the lost session had prepared is prepared again on the new one.
    const QString dobro = QStringLiteral("select cast(:n as integer) * 2");
    EXPECT_EQ(connection->queryValue(dobro, {1}).toInt(), 2);
    // Read while the session is alive: the second connection needs it to end this session, and the
    // last check compares it with the new session's.
    const int pid = connection->backendPid();
    QSignalSpy lost(connection.get(), &Connection::connectionLost);
    Connection admin(settings());
    admin.execute(QStringLiteral("select pg_terminate_backend(:pid)"), {pid});
    try {
        // The first use after the loss must fail rather than reconnect unseen, as temporary tables
        // and an open transaction went with the old session and the caller has to know.
        connection->queryValue(QStringLiteral("select 1"));
        ADD_FAILURE() << "the lost connection went unnoticed";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida")));
    }
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(connection->isOpen());
    EXPECT_EQ(connection->queryValue(QStringLiteral("select 1")).toInt(), 1);
    // Prepared statements live in the server's session, so a connection that still believed this
    // text prepared would fail here. It has to forget them on reconnecting.
    EXPECT_EQ(connection->queryValue(dobro, {2}).toInt(), 4);
    EXPECT_NE(connection->backendPid(), pid);
}

// A statement sent in the background: the call returns before it ends; the next use waits for it
// and finds its work done; its error is dropped; left alone, the event loop takes in its answer.
// Inside a transaction nothing is sent.
TEST_F(ConnectionTest, BackgroundStatementIsWaitedForByTheNextUseItsRowsHandedOverAndItsErrorDropped)
{
    connection->execute(QStringLiteral("create temp table aquecida (n integer)"));
    // The sleep keeps the insert running for 0.2 seconds, so the busy check right after the call
    // finds it unfinished. Placeholders are in the server's own form, $1, where the calls above
    // use names.
    ASSERT_TRUE(connection->sendInBackground(
        QStringLiteral("insert into aquecida select cast($1 as integer) from pg_sleep(0.2)"), {7}));
    EXPECT_TRUE(connection->busyInBackground());
    EXPECT_EQ(connection->queryValue(QStringLiteral("select max(n) from aquecida")).toInt(), 7);
    EXPECT_FALSE(connection->busyInBackground());

    // The division by zero fails on the server after the call has returned true; the next query
    // must neither throw that error nor get its answer.
    ASSERT_TRUE(connection->sendInBackground(QStringLiteral("select 1 / $1"), {0}));
    EXPECT_EQ(connection->queryValue(QStringLiteral("select 2")).toInt(), 2);
    EXPECT_FALSE(connection->inTransaction());

    ASSERT_TRUE(connection->sendInBackground(QStringLiteral("select pg_sleep(0.05)")));
    // No statement is run while waiting, as that would itself take the answer in. The loop ends as
    // soon as the work is done and gives up after 500 rounds of at least 10 ms.
    for (int i = 0; i < 500 && connection->busyInBackground(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    EXPECT_FALSE(connection->busyInBackground()) << "the answer was never taken in";

    // Rows asked for are handed over when they are in, whether waited for or taken in by the
    // watcher; a failed statement hands nothing.
    QStringList entregues;
    // Copies the first column of each row as text and does not clear the result, which stays with
    // the connection.
    const auto guarda = [&entregues](pg_result* linhas) {
        for (int i = 0; i < PQntuples(linhas); ++i)
            entregues << QString::fromUtf8(PQgetvalue(linhas, i, 0));
    };
    ASSERT_TRUE(connection->sendInBackground(QStringLiteral("select g::text from generate_series(1, $1) g"), {3},
                                             guarda));
    EXPECT_EQ(connection->queryValue(QStringLiteral("select 4")).toInt(), 4);
    EXPECT_EQ(entregues, (QStringList{"1", "2", "3"}));
    ASSERT_TRUE(connection->sendInBackground(QStringLiteral("select 'x' from pg_sleep(0.05)"), {}, guarda));
    for (int i = 0; i < 500 && connection->busyInBackground(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    ASSERT_TRUE(connection->sendInBackground(QStringLiteral("select (1 / $1)::text"), {0}, guarda));
    // Waits without sending another statement. The division by zero must not reach the handler, so
    // the list still ends with the "x" of the statement before.
    connection->finishBackgroundWork();
    EXPECT_EQ(entregues, (QStringList{"1", "2", "3", "x"}));

    connection->begin();
    EXPECT_FALSE(connection->sendInBackground(QStringLiteral("insert into aquecida values (8)")));
    connection->rollback();
    // The row with 7 is the only one: the 8 was refused inside the transaction, not held back to
    // be sent after it.
    EXPECT_EQ(connection->queryValue(QStringLiteral("select count(*) from aquecida")).toInt(), 1);
}

TEST(ConnectionSettingsTest, UnreachableServerIsAClearError)
{
    ConnectionSettings s;
    // libpq takes a host that starts with a slash as the directory of a Unix socket, so the
    // failure needs no network and no name lookup.
    s.host = QStringLiteral("/nonexistent-socket-dir");
    Connection c(s);
    try {
        c.open();
        ADD_FAILURE();
    } catch (const DbError& e) {
        // Failing to connect counts as a lost connection, so callers can treat both alike; the
        // start of the message tells them apart.
        EXPECT_TRUE(e.isConnectionLost());
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível conectar")));
    }
}

}  // namespace
