// The chain every other test stands on: the database built from database/ is reachable, and
// the program starts and leaves cleanly, loading only the libraries its login window needs.
#include <libpq-fe.h>
#include <QProcess>

#include "tests/support/TestDatabase.h"

namespace {

class FoundationTest : public korvtest::DatabaseTest {};

TEST_F(FoundationTest, FreshCopyHoldsTheSeededCompanyGroups)
{
    PGconn* conn = PQconnectdb(connInfo().toUtf8().constData());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* result = PQexec(conn, "select nome from dbo.grupoempresa order by codigo");
    ASSERT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQresultErrorMessage(result);
    ASSERT_EQ(PQntuples(result), 4);  // the three of the login hint and the road operation
    EXPECT_STREQ(PQgetvalue(result, 0, 0), "São Paulo");
    EXPECT_STREQ(PQgetvalue(result, 2, 0), "Rio de Janeiro");
    PQclear(result);
    PQfinish(conn);
}

TEST(ProgramStart, StartsOffscreenAndLeavesCleanly)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORVELTA_AUTOQUIT"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KORVELTA_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not leave";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

// The loader's list of what the program loads before it runs (what ldd prints), without running it.
QString bibliotecasCarregadasNoInicio()
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KORVELTA_EXECUTABLE), {});
    program.waitForFinished(60000);
    return QString::fromLocal8Bit(program.readAllStandardOutput());
}

TEST(ProgramStart, LoadsNoneOfTheLibrariesTheLoginWindowDoesNotNeed)
{
#ifndef KORVELTA_PROGRAMA_ENXUTO
    GTEST_SKIP() << "built with the program linked against shared or eagerly loaded libraries";
#endif
    const QString carregadas = bibliotecasCarregadasNoInicio();
    ASSERT_TRUE(carregadas.contains(QLatin1String("libQt6Widgets"))) << carregadas.toStdString();
    // Ours are in the program; the others load on their first call.
    for (const char* biblioteca : {"libkorv_", "libpq.so", "libcurl", "libgmime", "libxlsxwriter", "libzip",
                                   "libpugixml", "libXtst", "libqpdf", "libQt6PrintSupport", "libQt6Svg",
                                   "liborcus", "libboost"})
        EXPECT_FALSE(carregadas.contains(QLatin1String(biblioteca))) << biblioteca << " loads at start-up";
}

}  // namespace
