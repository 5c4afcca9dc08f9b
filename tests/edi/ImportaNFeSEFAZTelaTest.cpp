// The NF-e import screen as the clerk uses it, with the embedded browser on a local stand-in of
// the query page: the menu opens it, the empty query form gives no NF-e, the result page is
// imported and its DANFE opened, and the browser's page does not leave the portal's host.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <atomic>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UWeb.h"
#include "app/UMenuOperacional.h"
#include "edi/telas/UImportaNFeSEFAZ.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"
#include "tests/web/ServidorTeste.h"

namespace user = korv::ui::user;

namespace {

// Decodes the literal as UTF-8 explicitly, because the expected texts carry accents ("Importação",
// "Série").
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// kResultado shows these same 44 digits in groups of four, so the row is found under cd_danfe only
// if the import drops the spaces. Keep the two in step.
const QString kChave = S("35261261222333000100550010000123451876543229");

// Has the "Chave de Acesso" label but no value beside it, so finding the label alone must not
// count as finding an NF-e.
const char* kFormulario =
    "<html><head><meta charset='utf-8'></head><body><form><label>Chave de Acesso</label>"
    "<input name='chave'><div class='captcha'></div><input type='submit' value='Continuar'></form></body></html>";

// Line ends are mixed on purpose of coverage: CRLF, LF and none at all between some elements. The
// name and UF labels occur under both Emitente and Destinatário, so only the legend tells the
// parties apart; one is identified by CNPJ, the other by CPF.
const char* kResultado =
    "<html><head><meta charset='utf-8'></head><body>"
    "<fieldset><legend>Dados da NF-e</legend><label>Chave de Acesso</label>\r\n"
    "<span>3526 1261 2223 3300 0100 5500 1000 0123 4518 7654 3229</span><label>Número</label><span>12345</span>\n"
    "<label>Série</label><span>1</span><label>Data de Emissão</label><span>19/12/2026 10:15:00-03:00</span>\n"
    "<label>Valor Total da Nota Fiscal</label><span>1.234,56</span></fieldset>\n"
    "<fieldset><legend>Emitente</legend><label>CNPJ</label><span>61.222.333/0001-00</span>"
    "<label>Nome / Razão Social</label><span>Indústria Teste Ltda</span><label>UF</label><span>SP</span></fieldset>\n"
    "<fieldset><legend>Destinatário</legend><label>CPF</label><span>123.456.789-09</span>"
    "<label>Nome / Razão Social</label><span>José da Conceição</span><label>UF</label><span>RJ</span></fieldset>"
    "</body></html>";

// Pumps the event loop until the condition holds or the time is up. The browser and the screen
// work through that loop, so a plain sleep would stall them. The condition runs many times and
// must therefore have no side effects.
template <typename F>
bool espera(F condicao, int ms = 30000)
{
    QDeadlineTimer prazo(ms);
    while (!condicao() && !prazo.hasExpired())
        user::processEvents();
    // Asked once more after the loop, so a condition fulfilled by the last round of events still
    // counts at the deadline.
    return condicao();
}

class ImportaNFeSEFAZTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
#ifndef KORVELTA_NAVEGADOR
        GTEST_SKIP() << "built without Qt WebEngine";
#endif
        // Both variables have to be in the environment before the first browser view starts the
        // engine, which is why they precede the session's set-up.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // Clears what an earlier run left under this key, participants first, since the first test
        // expects a count of 0 before the import. The single arg() fills both %1 markers.
        adminExecute(S("delete from nfe.tbdimportanfe_participante where cd_danfe = '%1'; delete from nfe.tbdimportanfe where cd_danfe = '%1'").arg(kChave));
        // The query answers with its form first and with the NF-e once the clerk has asked.
        servidor.servidor.Get("/portal/consulta.aspx", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(m_consultas++ == 0 ? kFormulario : kResultado, "text/html; charset=utf-8");
        });
        // Sends the browser to the same server and port under the host name localhost. If the page
        // got away, the request for /fora.html would reach this server and show up in pedidos().
        servidor.servidor.Get("/portal/sai.aspx", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(S("<html><body><script>location.href='http://localhost:%1/fora.html';</script>"
                            "</body></html>")
                              .arg(servidor.porta)
                              .toStdString(),
                          "text/html");
        });
        servidor.servidor.Get("/fora.html", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><body>fora</body></html>", "text/html");
        });
        // Started once all routes are registered.
        servidor.inicia();
        m_abridorAnterior = AbridorPaginasWeb();
        // Records the address instead of opening it, so the DANFE button can be checked without
        // launching a browser.
        AbridorPaginasWeb() = [this](const QString& url) { m_abertas << url; };
    }
    void TearDown() override
    {
        // gtest calls TearDown after a skipped SetUp too. Nothing was saved then, and the global
        // opener must stay as it is.
        if (m_abridorAnterior)
            AbridorPaginasWeb() = m_abridorAnterior;
        SessaoTest::TearDown();
    }

    // The menu action gives no handle to the screen it opens, so the screen is looked up by type
    // among the top-level widgets. Returns null when the item or the screen is missing; callers
    // must assert on it.
    TFImportaNFeSEFAZ* abrePeloMenu(TFMenuOperacional& menu)
    {
        QAction* item = menu.ItemDoMenu(S("NFE1"));
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        item->trigger();
        user::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* j = qobject_cast<TFImportaNFeSEFAZ*>(w))
                return j;
        return nullptr;
    }

    // Loads the query page (OK) and waits until the server has answered and the page settled.
    void consulta(TFImportaNFeSEFAZ& tela, const std::string& caminho)
    {
        // Counted before the click, so that an earlier request for the same path cannot end the
        // wait.
        const size_t antes = servidor.pedidos().size();
        user::click(tela.btnOK);
        ASSERT_TRUE(espera([&] {
            const auto pedidos = servidor.pedidos();
            // rfind at position 0 is a prefix test: a path given without its query string matches
            // with any.
            return pedidos.size() > antes && pedidos.back().caminho.rfind(caminho, 0) == 0;
        }));
        // The condition never holds, so this just runs events for 1.5 seconds: the server having
        // answered does not mean the browser has rendered the page.
        espera([] { return false; }, 1500);
    }

    // Returns the flag carried by the importou signal. A timeout also returns false but fails the
    // EXPECT, so it cannot pass for a refused import.
    bool importa(TFImportaNFeSEFAZ& tela)
    {
        // Must exist before the click, or a signal emitted during it would be missed.
        QSignalSpy importou(&tela, &TFImportaNFeSEFAZ::importou);
        user::click(tela.btnImportarHTML);
        EXPECT_TRUE(espera([&] { return importou.count() > 0; }));
        return !importou.isEmpty() && importou.first().first().toBool();
    }

    webtest::ServidorTeste servidor;
    // Atomic because the server's handlers run on its own threads. The count goes 0 for the form,
    // then 1 and up for the result.
    std::atomic<int> m_consultas{0};
    QStringList m_abertas;
    std::function<void(const QString&)> m_abridorAnterior;
};

TEST_F(ImportaNFeSEFAZTelaTest, FormularioNaoImportaResultadoImportaEAbreODanfe)
{
    // Points the query at the local server before the menu opens the screen.
    GravaIni(S("NFE"), S("URL_CONSULTA"), servidor.base() + S("portal/consulta.aspx?tipoConsulta=completa"));
    TFMenuOperacional menu;
    // Turns null by itself if the screen is deleted, so a later use cannot reach a dead object.
    QPointer<TFImportaNFeSEFAZ> tela = abrePeloMenu(menu);
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->windowTitle(), S("Importação de NF-e via SEFAZ"));
    EXPECT_TRUE(tela->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(tela->btnDanfe->isEnabled());
    EXPECT_FALSE(tela->btnImportarXML->isEnabled());

    // The full query string is given here, which checks that the configured parameter reaches the
    // server.
    consulta(*tela, "/portal/consulta.aspx?tipoConsulta=completa");
    EXPECT_FALSE(importa(*tela));
    EXPECT_EQ(tela->StatusBar1->currentMessage(), S("Não foi possível importar a NF-e!"));
    EXPECT_FALSE(tela->btnDanfe->isEnabled());
    EXPECT_EQ(adminValue(S("select count(*) from nfe.tbdimportanfe where cd_danfe = '%1'").arg(kChave)).toInt(), 0);

    // Second request for the same address, so the handler now serves kResultado.
    consulta(*tela, "/portal/consulta.aspx");
    ASSERT_TRUE(importa(*tela));
    EXPECT_EQ(tela->StatusBar1->currentMessage(), S("NF-e ") + kChave + S(" importada com sucesso!"));
    EXPECT_EQ(adminValue(S("select count(*) from nfe.tbdimportanfe where cd_danfe = '%1'").arg(kChave)).toInt(), 1);
    QFile copia(TFImportaNFeSEFAZ::ArquivoCopiaPagina());
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    // Finding the accented name shows that the saved copy of the page is readable as UTF-8.
    EXPECT_TRUE(QString::fromUtf8(copia.readAll()).contains(S("Indústria Teste Ltda")));

    ASSERT_TRUE(tela->btnDanfe->isEnabled());
    user::click(tela->btnDanfe);
    // An ASSERT, because first() below needs a non-empty list.
    ASSERT_EQ(m_abertas.size(), 1);
    EXPECT_TRUE(m_abertas.first().endsWith(S("&chext=") + kChave)) << m_abertas.first().toStdString();
    tela->close();
}

TEST_F(ImportaNFeSEFAZTelaTest, OPortalNaoLevaAOutroEndereco)
{
    GravaIni(S("NFE"), S("URL_CONSULTA"), servidor.base() + S("portal/sai.aspx"));
    TFMenuOperacional menu;
    QPointer<TFImportaNFeSEFAZ> tela = abrePeloMenu(menu);
    ASSERT_TRUE(tela);
    consulta(*tela, "/portal/sai.aspx");
    // The redirect starts only once the page's script runs, so a further 1.5 seconds are allowed
    // for an unwanted request to arrive.
    espera([&] { return false; }, 1500);
    for (const auto& pedido : servidor.pedidos())
        EXPECT_NE(pedido.caminho, "/fora.html") << "the page left the portal's host";
    tela->close();
}

}  // namespace
