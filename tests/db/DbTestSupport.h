#pragma once

#include <memory>

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

namespace korvtest {

// A suite on a fresh database with one main connection (search_path dbo first) and set-up SQL
// run once.
class DbTest : public DatabaseTest {
protected:
    static korv::db::ConnectionSettings settings()
    {
        korv::db::ConnectionSettings s;
        s.extraConnInfo = connInfo();
        s.searchPath = QStringLiteral("dbo, public");
        return s;
    }
    void SetUp() override { connection = std::make_unique<korv::db::Connection>(settings()); }
    std::unique_ptr<korv::db::Connection> connection;
};

}  // namespace korvtest
