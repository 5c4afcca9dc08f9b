#pragma once

// A fresh database per suite with the data module of the program connected to it.
#include <memory>
#include <stdexcept>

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
    // Runs set-up statements on the suite's database, as the administrator (the data module
    // logs in as the application role).
    static void runScript(const QString& sql) { runAsAdmin(sql); }
    // Gives a user a known password, whatever it had: the program itself sets a password only
    // where none is stored.
    static void defineSenha(int grupo, const QString& usuario, const QString& senha)
    {
        runAsAdmin(QStringLiteral("update dbo.modulousua set senha = null where cod_grupoempresa = %1 and "
                                  "usuario = '%2'; select dbo.stored_iae_senha(%1, '%2', '%3');")
                       .arg(grupo)
                       .arg(usuario, senha));
    }

    // Logs a user in on a connection of the program as the login does: he is registered when
    // missing and given a known password (as the administrator), which is then checked on that
    // connection and binds him to its database session.
    static void entraNoBanco(korv::db::Connection& conexao, int grupo, const QString& usuario)
    {
        adminExecute(QStringLiteral("insert into dbo.modulousua (cod_grupoempresa, usuario, nome) "
                                    "select :grupo, :usuario, :nome where not exists (select 1 from "
                                    "dbo.modulousua where cod_grupoempresa = :grupo and upper(usuario) = "
                                    "upper(:usuario))"),
                     {grupo, usuario, usuario, grupo, usuario});
        defineSenha(grupo, usuario, QStringLiteral("sessao"));
        if (!conexao.queryValue(QStringLiteral("select dbo.issenhavalida(:grupo, :usuario, 'sessao')"),
                                {grupo, usuario})
                 .toBool())
            throw std::runtime_error("the test user could not log in");
    }
    // Runs one statement with bound values as the administrator (rights and users, which the
    // program's role may not write).
    static void adminExecute(const QString& sql, const QVariantList& valores = {})
    {
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = connInfo();
        korv::db::Connection(settings).execute(sql, valores);
    }

    // The first column of the first row of a query run as the administrator.
    static korv::db::Variant adminValue(const QString& sql)
    {
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = connInfo();
        return korv::db::Connection(settings).queryValue(sql);
    }

    std::unique_ptr<TFDMDataBase> m_dataModule;
};

}  // namespace frametest
