// The embedded page window against a local page: a page that says its fields are mandatory
// keeps the window open, "APLICADO" closes it, and only configured hosts are opened.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWebFrmWB.h"
#include "platform/ui/DialogHost.h"
#include "tests/web/ServidorTeste.h"

namespace {

// Runs the page window against a local HTTP server and watches how page content decides whether it
// may close. One case outside the fixture checks through the process's memory map that the browser
// engine loads only with the first window, so it has to run before any other case creates one. The
// rest wait with espera, which keeps the event loop turning until a condition holds, and follow
// the window's life through a QPointer.
bool motorWebCarregado()
{
    QFile mapas(QStringLiteral("/proc/self/maps"));
    return mapas.open(QIODevice::ReadOnly) && mapas.readAll().contains("libQt6WebEngineCore");
}

// Loading and closing happen in the event loop, so a plain sleep would never see them. The
// condition is tested once more after the deadline, in case the last round of events fulfilled it.
template <typename F>
bool espera(F condicao, int ms = 30000)
{
    QDeadlineTimer prazo(ms);
    while (!condicao() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condicao();
}

class FrmWBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef KORVELTA_NAVEGADOR
        // A fatal failure or a skip in SetUp keeps the body of the case from running, so no case
        // goes on without a browser.
        ASSERT_TRUE(TFrmWB::NavegadorDisponivel()) << "the browser module was built and must load";
#else
        GTEST_SKIP() << "built without Qt WebEngine";
#endif
        // The engine reads these settings when it starts, so they must be set before the first
        // window is created.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
        qputenv("KORVELTA_PASTA_CONFIG", pasta.path().toUtf8());
        servidor.servidor.Get("/obrigatorio.html", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><body><script>window.status='OBRIGATORIO';</script>Campos</body></html>",
                          "text/html");
        });
        servidor.servidor.Get("/aplicado.html", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><body>Dados APLICADO com sucesso</body></html>", "text/html");
        });
        servidor.inicia();
        // Makes the local server the configured host. Navega would otherwise refuse its pages.
        UrlBaseWeb = servidor.base();
    }
    void TearDown() override { LimpaSessao(); }

    QTemporaryDir pasta;
    webtest::ServidorTeste servidor;
    korv::ui::ScopedDialogHook hook;
};

// The browser's libraries stay out of a program until its first page window: the program starts
// without loading them. First in this file, before any window of the cases below loads them.
TEST(FrmWBCarga, MotorWebSoCarregaNaPrimeiraJanela)
{
#ifndef KORVELTA_NAVEGADOR
    GTEST_SKIP() << "built without Qt WebEngine";
#endif
    ASSERT_FALSE(motorWebCarregado()) << "linked into the program instead of loaded on first use";
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    // Creating the window is enough to load the engine; no page has to be opened.
    delete new TFrmWB;
    EXPECT_TRUE(motorWebCarregado());
}

TEST_F(FrmWBTest, ObrigatorioSeguraAJanelaAplicadoFecha)
{
    // The QPointer turns null when the window is deleted, so the case can test for that without
    // touching a freed object.
    QPointer<TFrmWB> janela = new TFrmWB;
    janela->show();
    ASSERT_TRUE(janela->Navega(servidor.base() + QStringLiteral("obrigatorio.html")));
    ASSERT_TRUE(espera([&] { return janela->StatusTexto() == QLatin1String("OBRIGATORIO"); }));
    janela->close();
    ASSERT_FALSE(janela.isNull());
    EXPECT_TRUE(janela->isVisible()) << "the user cannot close it";
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("A falta destas informações acarreta atraso no faturamento!")});

    janela->ExecutaScript(QStringLiteral("window.status='APLICADO';"));
    EXPECT_TRUE(espera([&] { return janela.isNull(); })) << "the page's APLICADO closes and frees the window";
}

TEST_F(FrmWBTest, PaginaAplicadaFechaSemPerguntar)
{
    QPointer<TFrmWB> janela = new TFrmWB;
    janela->show();
    ASSERT_TRUE(janela->Navega(servidor.base() + QStringLiteral("aplicado.html")));
    EXPECT_TRUE(espera([&] { return janela.isNull(); }));
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(FrmWBTest, SoHostsConfigurados)
{
    auto* janela = new TFrmWB;
    // Navega returns false and reports the refused address, with the session's value cut out of
    // it.
    EXPECT_FALSE(janela->Navega(QStringLiteral("http://outro.exemplo/pagina?session=abc")));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().contains(QStringLiteral("session=&"))  ||
                hook.messages().first().endsWith(QStringLiteral("session=")))
        << "the session is not shown";
    delete janela;
}

}  // namespace
