#pragma once

// The program's data module on a fresh database, the settings files in a folder of their own,
// the result registers empty and a dialog hook that records every message.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/frame/FrameDatabase.h"

namespace dialogostest {

namespace user = korv::ui::user;

class DialogosTest : public frametest::FrameDatabaseTest {
protected:
    void SetUp() override
    {
        qputenv("KORVELTA_PASTA_CONFIG", m_config.path().toUtf8());
        FrameDatabaseTest::SetUp();
        LimpaRetornoPesquisa(1, 10);
    }
    void TearDown() override
    {
        LimpaSessao();
        FrameDatabaseTest::TearDown();
    }
    // Lets the windows that closed and free themselves go away.
    static void libera() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir m_config;
    korv::ui::ScopedDialogHook hook;
};

}  // namespace dialogostest
