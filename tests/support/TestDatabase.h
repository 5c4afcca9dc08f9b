#pragma once

#include <gtest/gtest.h>
#include <QString>

namespace korvtest {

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
    // A libpq connection string for this database.
    QString connInfo() const;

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

private:
    static TestDatabase* s_database;
};

// Runs SQL on the server's maintenance database and throws std::runtime_error on failure.
void executeAdminSql(const QString& sql);

}  // namespace korvtest
