#pragma once

// Every registered screen, as the demo administrator meets it: the screens of every area
// registered as the program registers them, and the session of ADMIN of group 1 with the rights
// the demo database gives him.
#include "app/URegistroTelas.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace telastest {

class AdminTest : public cadtest::SessaoTest {
protected:
    static void SetUpTestSuite()
    {
        SessaoTest::SetUpTestSuite();
        RegistraTodasAsTelas();
    }
    void SetUp() override
    {
        SessaoTest::SetUp();
        entra(QStringLiteral("ADMIN"));
    }
};

}  // namespace telastest
