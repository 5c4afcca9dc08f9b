#pragma once

// The real main form over the stand-in web application and the test database, with no login:
// its items are clicked as the clerk clicks them.
#include <QAction>
#include <memory>

#include "app/UMenuOperacional.h"
#include "tests/web/ServicoWebTeste.h"

namespace menutest {

class MenuServicoWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        menu = std::make_unique<TFMenuOperacional>();
        menu->executaLogin = [](TFMenuOperacional*) { return false; };
    }
    void TearDown() override
    {
        menu.reset();
        ServicoWebTest::TearDown();
    }
    void clica(const QString& nome)
    {
        QAction* item = menu->ItemDoMenu(nome);
        ASSERT_NE(item, nullptr) << nome.toStdString();
        item->setEnabled(true);  // the rights are another test's matter
        item->trigger();
    }
    void clica(const char* nome) { clica(QString::fromLatin1(nome)); }

    std::unique_ptr<TFMenuOperacional> menu;
};

}  // namespace menutest
