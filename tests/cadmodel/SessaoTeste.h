#pragma once

// A logged-in session on a fresh database: the data module connected, the session tables of the
// operator prepared on the main connection, button rights given per test, and the main form's
// level-1 access query stood in for.
#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <memory>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"

namespace cadtest {

class SessaoTest : public frametest::FrameDatabaseTest {
protected:
    void SetUp() override
    {
        qputenv("KORVELTA_PASTA_CONFIG", m_config.path().toUtf8());
        qputenv("KORVELTA_PASTA_SISTEMA", m_config.path().toUtf8());
        FrameDatabaseTest::SetUp();
        runScript(
            "delete from dbo.acessonivel3btn where usuario = 'OPERADOR';"
            "delete from dbo.acessonivel4btn where usuario = 'OPERADOR';");
        entra(QStringLiteral("OPERADOR"));
        m_nivel1 = std::make_unique<korv::db::Dataset>(
            &main(), QStringLiteral("select 'OPERACIONAL'::varchar(20) as desc_nivel1"));
        m_nivel1->open();
        DefineQryAcessoMenuNivel1(m_nivel1.get());
    }
    void TearDown() override
    {
        // Screens closed by the test go now, while the connection their documents hold is open
        // (deleteLater would free them inside a later test, after this session's connection).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefineQryAcessoMenuNivel1(nullptr);
        m_nivel1.reset();
        LimpaSessao();
        FrameDatabaseTest::TearDown();
    }
    // The operator of company group 1 logs in (the session tables are filled again).
    void entra(const QString& usuario)
    {
        UsuarioLogado = usuario;
        UsuarioLogadoCurto = usuario;
        GrupoEmpresaLogado = 1;
        CredencialSessao.clear();
        entraNoBanco(main(), 1, usuario);
        CriaTabelasSessao(&main());
        RecarregaDireitosSessao(&main());
    }
    // Gives the operator a button right ("S" or "N") on a level-3 screen, effective now.
    void direitoNivel3(const QString& nivel2, const QString& nivel3, const QString& botao,
                       const QString& valor)
    {
        adminExecute(
            QStringLiteral("insert into dbo.acessonivel3btn values (1, :u, 'OPERACIONAL', :n2, :n3, "
                           ":b, :v) on conflict (cod_grupoempresa, usuario, desc_nivel1, "
                           "desc_nivel2, desc_nivel3, desc_btn) do update set enabled_btn = "
                           "excluded.enabled_btn"),
            {UsuarioLogadoCurto, nivel2, nivel3, botao, valor});
        RecarregaDireitosSessao(&main());
    }
    void todosDireitosNivel3(const QString& nivel2, const QString& nivel3)
    {
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            direitoNivel3(nivel2, nivel3, QLatin1String(botao), QStringLiteral("S"));
    }
    // Gives the operator Incluir, Alterar and Excluir on a level-4 place, effective now.
    void todosDireitosNivel4(const QString& nivel2, const QString& nivel3, const QString& nivel4)
    {
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', :n2, :n3, :n4, "
                                        ":b, 'S') on conflict do nothing"),
                         {UsuarioLogadoCurto, nivel2, nivel3, nivel4, QLatin1String(botao)});
        RecarregaDireitosSessao(&main());
    }
    // The session user's rights to the main menu's item `nivel2 > nivel3` (and to the menus above it).
    void liberaItemMenu(const QString& nivel2, const QString& nivel3)
    {
        adminExecute(QStringLiteral("insert into dbo.acessonivel1menu values (1, :u, 'OPERACIONAL', 'S') on conflict do nothing"),
                     {UsuarioLogadoCurto});
        adminExecute(QStringLiteral("insert into dbo.acessonivel2menu values (1, :u, 'OPERACIONAL', :n2, 'S') on conflict do nothing"),
                     {UsuarioLogadoCurto, nivel2});
        adminExecute(QStringLiteral("insert into dbo.acessonivel3menu values (1, :u, 'OPERACIONAL', :n2, :n3, 'S') "
                       "on conflict do nothing"),
                     {UsuarioLogadoCurto, nivel2, nivel3});
    }
    korv::db::Variant valor(const QString& sql, const QVariantList& valores = {})
    {
        return main().queryValue(sql, valores);
    }

    QTemporaryDir m_config;
    std::unique_ptr<korv::db::Dataset> m_nivel1;
    korv::ui::ScopedDialogHook hook;
};

}  // namespace cadtest
