#pragma once

// A fresh database per suite with the data module connected to it, the settings files in a
// folder of their own, and a schema "lk" of small fixture sources placed first on the main
// connection's search path (so a fixture view stands in for a lookup view another area owns).
#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/ui/UserActions.h"
#include "tests/support/TestDatabase.h"

namespace lookupstest {

// Shows a dialog as its caller would (its first search runs) and keeps a guarded pointer.
template <class T>
QPointer<T> mostra(T* dialogo)
{
    dialogo->show();
    korv::ui::user::processEvents();
    return QPointer<T>(dialogo);
}

// Lets the dialogs that OK or Cancela closed go away.
inline void libera()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class LookupsDatabaseTest : public korvtest::DatabaseTest {
protected:
    void SetUp() override
    {
        qputenv("KORVELTA_PASTA_CONFIG", m_pasta.path().toUtf8());
        ConfigConexao config;
        config.catalogo = database().name();
        m_dataModule = std::make_unique<TFDMDataBase>(config);
        // The fixture sources live in a schema of their own, which the program's role may fill.
        runAsAdmin(QStringLiteral("create schema if not exists lk; grant create on schema lk to ") +
                   korvtest::applicationRole());
        main().execute(QStringLiteral("set search_path to lk, dbo, public"));
        LimpaRetornoPesquisa(1, 10);
        CondicaoPesquisa.clear();
    }
    void TearDown() override { m_dataModule.reset(); }

    korv::db::Connection& main() { return *m_dataModule->ADODatabase; }

    // A small source with the awkward names of real data: accents, mixed case, an apostrophe,
    // "%", "_" and a backslash.
    void criaFonte()
    {
        main().execute(
            QStringLiteral("create table if not exists lk.fonte (codigo integer primary key, nome "
                           "varchar(40), sigla varchar(3), "
                           "valor numeric(19,4), ativo char(1))"));
        main().execute(QStringLiteral(
            "insert into lk.fonte values "
            "(1, 'SÃO PAULO', 'SAO', 5, 'S'), (2, 'Santos', 'STS', 10.5, 'S'), (3, 'D''AVILA', 'DAV', 20, "
            "'N'), "
            "(4, '100% ALGODAO', 'PCT', 30, 'S'), (5, '100 ALGODAO', 'CEM', 40, 'S'), (6, 'A_B', 'AUB', 0, "
            "'S'), "
            "(7, 'AXB', 'AXB', 0, 'S'), (8, 'C:\\TEMP', 'BSL', 0, 'S'), (10, 'SANTANA', 'SNA', 0, 'S') "
            "on conflict do nothing"));
    }

    QTemporaryDir m_pasta;
    std::unique_ptr<TFDMDataBase> m_dataModule;
};

}  // namespace lookupstest
