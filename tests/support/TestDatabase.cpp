/*
 * Creates and drops throwaway PostgreSQL databases by sending SQL over short-lived libpq
 * connections, each opened for one call and closed before it returns. A TestDatabase copies the
 * template in its constructor and drops the copy in its destructor; DatabaseTest holds one of them
 * in a static pointer from suite set-up to tear-down. Set-up work names the administrator
 * explicitly, while PGUSER decides who everything else connects as. useApplicationRole therefore
 * saves the original PGUSER before it overwrites it, and adminRole reads the saved value.
 */
#include "tests/support/TestDatabase.h"

#include <libpq-fe.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QRegularExpression>
#include <atomic>
#include <stdexcept>

namespace korvtest {

namespace {

QString templateName()
{
    const QString name = qEnvironmentVariable("KORVELTA_TEMPLATE_DB");
    return name.isEmpty() ? QStringLiteral("korvelta_template") : name;
}

QString quoteIdent(const QString& name)
{
    // Inner quotes are doubled, so a"b becomes "a""b" and stays one identifier.
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

void executeAs(const QString& connInfo, const QString& sql)
{
    PGconn* conn = PQconnectdb(connInfo.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it.
        const std::string error = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test cluster: " + error);
    }
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    const std::string error = ok ? std::string() : PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(conn);
    if (!ok)
        throw std::runtime_error(sql.toStdString() + ": " + error);
}

}  // namespace

QString applicationRole()
{
    const QString name = qEnvironmentVariable("KORVELTA_DB_APP");
    return name.isEmpty() ? QStringLiteral("korvelta_app") : name;
}

QString adminRole()
{
    return qEnvironmentVariable("KORVELTA_PG_ADMIN", qEnvironmentVariable("PGUSER"));
}

void useApplicationRole()
{
    // A second call must not record the application role as administrator, hence the check.
    if (!qEnvironmentVariableIsSet("KORVELTA_PG_ADMIN"))
        qputenv("KORVELTA_PG_ADMIN", qgetenv("PGUSER"));
    qputenv("PGUSER", applicationRole().toUtf8());
}

void executeAdminSql(const QString& sql)
{
    executeAs(QStringLiteral("dbname=postgres user=%1").arg(adminRole()), sql);
}

TestDatabase::TestDatabase(const QString& label)
{
    static std::atomic<int> counter{0};
    QString cleanLabel = label.toLower();
    cleanLabel.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    // PostgreSQL keeps 63 bytes of a name; cutting the label to 40 leaves room for the pid and
    // counter that make it unique. "Tarifa-A" in process 1234 gives kt_tarifa_a_1234_0 first.
    m_name = QStringLiteral("kt_%1_%2_%3").arg(cleanLabel.left(40)).arg(getpid()).arg(counter++);
    executeAdminSql(
        QStringLiteral("create database %1 template %2").arg(quoteIdent(m_name), quoteIdent(templateName())));
}

TestDatabase::~TestDatabase()
{
    // An exception leaving a destructor would end the program, so a failed drop becomes a test
    // failure.
    try {
        executeAdminSql(QStringLiteral("drop database if exists %1 with (force)").arg(quoteIdent(m_name)));
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

QString TestDatabase::connInfo() const
{
    return QStringLiteral("dbname=%1 user=%2").arg(m_name, adminRole());
}

QString TestDatabase::applicationConnInfo() const
{
    return QStringLiteral("dbname=%1 user=%2").arg(m_name, applicationRole());
}

TestDatabase* DatabaseTest::s_database = nullptr;

void DatabaseTest::SetUpTestSuite()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_suite();
    s_database = new TestDatabase(QString::fromUtf8(info ? info->name() : "suite"));
}

void DatabaseTest::TearDownTestSuite()
{
    delete s_database;
    s_database = nullptr;
}

void DatabaseTest::runAsAdmin(const QString& sql)
{
    executeAs(database().connInfo(), sql);
}

const TestDatabase& DatabaseTest::database()
{
    if (!s_database)
        throw std::logic_error("DatabaseTest used before SetUpTestSuite");
    return *s_database;
}

}  // namespace korvtest
