#pragma once

// A fresh database per suite with the data module of the program connected to it.
#include <memory>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "tests/support/TestDatabase.h"

namespace frametest {

class FrameDatabaseTest : public korvtest::DatabaseTest {
protected:
    void SetUp() override { restartWith({}); }
    void TearDown() override
    {
        m_dataModule.reset();
        LeParametrosLinhaComando({});
    }
    // Starts again as if the program had been given these arguments (the path comes first).
    void restartWith(const QStringList& arguments)
    {
        m_dataModule.reset();
        LeParametrosLinhaComando(QStringList{QStringLiteral("korvelta")} + arguments);
        ConfigConexao config;
        config.catalogo = database().name();
        m_dataModule = std::make_unique<TFDMDataBase>(config);
    }
    korv::db::Connection& main() { return *m_dataModule->ADODatabase; }
    // Runs set-up statements on the suite's database.
    static void runScript(const QString& sql)
    {
        korv::db::ConnectionSettings settings;
        settings.database = database().name();
        korv::db::Connection(settings).executeScript(sql);
    }

    std::unique_ptr<TFDMDataBase> m_dataModule;
};

}  // namespace frametest
