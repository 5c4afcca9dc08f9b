#pragma once

#include <gtest/gtest.h>
#include <QString>

namespace korvtest {

// Two roles reach the test databases, as in a real installation. Whatever connects without
// naming a user is the program (the data module, a screen's private connection): test_main
// points PGUSER at the application role, which owns nothing and cannot read password hashes.
// Set-up work (fixture tables, views and functions, template copies) names the administrator
// who built the template: connInfo(), executeAdminSql and DatabaseTest::runAsAdmin.
QString applicationRole();
QString adminRole();
// Makes the application role the libpq default of this process, keeping the administrator.
void useApplicationRole();

// A fresh database copied from the template that the test run built from database/, dropped
// again when this object goes away. Connection settings come from the libpq environment that
// ctest sets (PGHOST points at the private cluster of the build tree).
class TestDatabase {
public:
    explicit TestDatabase(const QString& label);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return m_name; }
    // A libpq connection string for this database, as the administrator (set-up work).
    QString connInfo() const;
    // The same as the application role (what the program may do).
    QString applicationConnInfo() const;

private:
    QString m_name;
};

// Base of test suites that work on a database: the whole suite shares one fresh copy of the
// template, created before its first test and dropped after its last.
class DatabaseTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    static const TestDatabase& database();
    static QString connInfo() { return database().connInfo(); }
    // Runs set-up SQL (several statements allowed) on the suite's database as the administrator.
    static void runAsAdmin(const QString& sql);

private:
    static TestDatabase* s_database;
};

// Runs SQL on the server's maintenance database and throws std::runtime_error on failure.
void executeAdminSql(const QString& sql);

}  // namespace korvtest
