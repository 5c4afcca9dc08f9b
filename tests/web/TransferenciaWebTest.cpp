// Transfers against a local server: the file kept only for a non-empty answer, the fallback
// between the two web bases, the posted form as sent; and web sessions against the database:
// the credential of the login, the tries of the session procedure, the one-minute life of an id.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWeb.h"
#include "tests/frame/FrameDatabase.h"
#include "tests/web/ServidorTeste.h"

namespace {

// Points the program's two web bases at two local servers with different answers, so the content
// of a downloaded file tells which server gave it.
class TransferenciaWebTest : public frametest::FrameDatabaseTest {
protected:
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        // Both folders point into the test's temporary one, which is deleted with the fixture.
        qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
        qputenv("KORVELTA_PASTA_CONFIG", pasta.path().toUtf8());
        principal.servidor.Get("/ok/arquivo.zip", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("PK-principal", "application/zip");
        });
        principal.servidor.Get("/vazio", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("", "text/plain");
        });
        principal.servidor.Get("/desvio", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("/ok/arquivo.zip");
        });
        principal.servidor.Get("/recusado", [](const httplib::Request&, httplib::Response& r) {
            r.status = 403;
            r.set_content("Sessão inválida ou expirada.", "text/plain; charset=utf-8");
        });
        principal.servidor.Get("/pagina-de-erro", [](const httplib::Request&, httplib::Response& r) {
            r.status = 500;
            r.set_content("<html><body>erro interno</body></html>", "text/html");
        });
        // The posted form is checked from the recorded request, so the handler only has to answer
        // something: an empty answer would make the download fail.
        principal.servidor.Post("/form", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("recebido", "text/plain");
        });
        alternativa.servidor.Get("/so-alternativa.pdf", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("%PDF-alternativa", "application/pdf");
        });
        alternativa.servidor.Get("/ok/arquivo.zip", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("PK-alternativa", "application/zip");
        });
        // The ports are chosen in inicia(), so both servers must be started before base() can give
        // an address.
        principal.inicia();
        alternativa.inicia();
        UrlBaseWeb = principal.base();
        UrlBaseWebAlternativa = alternativa.base();
    }
    void TearDown() override
    {
        principal.para();
        alternativa.para();
        LimpaSessao();
        FrameDatabaseTest::TearDown();
    }
    QString arquivo(const QString& nome) const { return pasta.filePath(nome); }
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        // A missing or unreadable file reads as empty, which matches none of the expected
        // contents.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir pasta;
    webtest::ServidorTeste principal;
    webtest::ServidorTeste alternativa;
};

TEST_F(TransferenciaWebTest, RespostaVaziaOuDesvioNaoDeixaArquivo)
{
    QString erro;
    // A successful status is not enough: /vazio answers without a body, and the download must
    // fail, leave no file and say why.
    EXPECT_FALSE(BaixaArquivoHttp(UrlBaseWeb + QStringLiteral("vazio"), arquivo(QStringLiteral("v.txt")), &erro));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("v.txt"))));
    EXPECT_TRUE(erro.contains(QStringLiteral("nenhum conteúdo"))) << erro.toStdString();

    // A file of that name stays as it was when the answer is a redirect.
    QFile antigo(arquivo(QStringLiteral("d.zip")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();
    // httplib's set_redirect answers 302 by default. The target exists on the same server, so
    // content other than "antigo" would mean that the redirect had been followed.
    EXPECT_FALSE(BaixaArquivoHttp(UrlBaseWeb + QStringLiteral("desvio"), arquivo(QStringLiteral("d.zip")), &erro));
    EXPECT_EQ(conteudo(arquivo(QStringLiteral("d.zip"))), "antigo");
    EXPECT_TRUE(erro.contains(QStringLiteral("302"))) << erro.toStdString();
}

// A refusal says the server's reason after its code; a page of its own is not shown. No file is
// left behind either way.
TEST_F(TransferenciaWebTest, RecusaDizOMotivoDoServidor)
{
    QString erro;
    EXPECT_FALSE(BaixaArquivoHttp(UrlBaseWeb + QStringLiteral("recusado"), arquivo(QStringLiteral("r.pdf")), &erro));
    EXPECT_TRUE(erro.endsWith(QStringLiteral("respondeu com o código 403: Sessão inválida ou expirada."))) << erro.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("r.pdf"))));
    EXPECT_FALSE(BaixaArquivoHttp(UrlBaseWeb + QStringLiteral("pagina-de-erro"), arquivo(QStringLiteral("p.pdf")), &erro));
    EXPECT_TRUE(erro.endsWith(QStringLiteral("respondeu com o código 500."))) << erro.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("p.pdf"))));
}

TEST_F(TransferenciaWebTest, FallbackParaAOutraBaseNosDoisSentidos)
{
    // Missing on the primary: the same path on the secondary.
    EXPECT_TRUE(BaixaArquivo(UrlBaseWeb + QStringLiteral("so-alternativa.pdf"), arquivo(QStringLiteral("a.pdf"))));
    EXPECT_EQ(conteudo(arquivo(QStringLiteral("a.pdf"))), "%PDF-alternativa");

    // An address on the secondary that fails there falls back to the primary.
    alternativa.para();
    // The secondary is stopped, so its address cannot connect. Both servers know this path, and
    // the body "PK-principal" shows that the primary answered.
    EXPECT_TRUE(BaixaArquivo(UrlBaseWebAlternativa + QStringLiteral("ok/arquivo.zip"), arquivo(QStringLiteral("b.zip"))));
    EXPECT_EQ(conteudo(arquivo(QStringLiteral("b.zip"))), "PK-principal");

    // Neither has it: false and the reason.
    QString erro;
    // No handler answers /nada on the primary, and the secondary is still stopped from the step
    // above.
    EXPECT_FALSE(BaixaArquivo(UrlBaseWeb + QStringLiteral("nada"), arquivo(QStringLiteral("c")), &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("c"))));
}

TEST_F(TransferenciaWebTest, FormularioPostadoComoHttp10)
{
    const QStringList linhas{QStringLiteral("head=Ação"), QStringLiteral("idrelatorio=416")};
    ASSERT_TRUE(BaixaArquivoHTTP(UrlBaseWeb + QStringLiteral("form"), arquivo(QStringLiteral("f.txt")), &linhas));
    const auto pedidos = principal.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].metodo, "POST");
    EXPECT_EQ(pedidos[0].versao, "HTTP/1.0");
    // The form goes out in a single-byte encoding and not in UTF-8: ç is E7 and ã is E3, so "Ação"
    // becomes "A%E7%E3o". Each line is followed by "&", the last one too.
    EXPECT_EQ(pedidos[0].corpo, "head=A%E7%E3o&idrelatorio=416&");
    EXPECT_EQ(pedidos[0].tipo, "application/x-www-form-urlencoded");
}

// --- Sessions ------------------------------------------------------------------------------------

class SessaoWebTest : public frametest::FrameDatabaseTest {
protected:
    // Runs once for the suite: the user ANA and the password registered here serve all the tests
    // below.
    static void SetUpTestSuite()
    {
        FrameDatabaseTest::SetUpTestSuite();
        runScript("insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor) values (1, 'ANA', 2, 'OP');"
                  "select dbo.stored_iae_senha(1, 'ANA', 'SEGREDO');");
    }
    // The login state is global and would outlive the test, so it is cleared for the next one.
    void TearDown() override
    {
        LimpaSessao();
        FrameDatabaseTest::TearDown();
    }
    int sessoes() { return adminValue("select count(*) from dbo.internet_session where username = 'ANA'").toInt(); }
    // The user the web application gets for the id (empty when it refuses it).
    QString usa(const QString& sessao)
    {
        // Not a mere lookup: a call uses the id up, so asking twice with the same id gives the
        // user and then nothing.
        return main().queryValue("select usuario from dbo.stored_usa_sessao_web(:s)", {sessao}).toString();
    }
};

TEST_F(SessaoWebTest, CredencialDoLoginAbreSessoesAteSerRevogada)
{
    EXPECT_TRUE(EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("ERRADA")).isEmpty());
    const QString credencial = EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("SEGREDO"));
    ASSERT_EQ(credencial.size(), 48);
    // The credential is returned and also kept in the global CredencialWeb, which stays filled
    // until RevogaCredencialWeb empties it.
    EXPECT_EQ(CredencialWeb, credencial);
    // Looks for the credential itself in the hash column; finding none shows that what is stored
    // differs from what is handed out.
    EXPECT_EQ(adminValue(QStringLiteral("select count(*) from dbo.web_credencial where hash = '%1'").arg(credencial))
                  .toInt(),
              0)
        << "only the hash is stored";
    // main() is the program's connection and must be refused here. adminValue reads the same table
    // just above, so the table and the column exist and the refusal is one of rights.
    EXPECT_THROW(main().queryValue("select hash from dbo.web_credencial"), std::exception)
        << "the program cannot read the hashes";

    UsuarioLogadoCurto = QStringLiteral("ana");
    const QString sessao = SessaoWebUsuario();
    EXPECT_EQ(sessao.size(), 20);
    EXPECT_EQ(sessoes(), 1) << "an accepted first try registers one session";
    EXPECT_NE(SessaoWebUsuario(), sessao) << "every call asks for a fresh id";

    // The local copy of the credential is needed below, since the revocation empties the global
    // one.
    RevogaCredencialWeb();
    EXPECT_TRUE(CredencialWeb.isEmpty());
    EXPECT_TRUE(CriaSessaoWeb(QStringLiteral("ANA"), credencial).isEmpty()) << "a revoked credential opens nothing";
    EXPECT_TRUE(usa(sessao).isEmpty()) << "its unused sessions went with it";
}

// Two refusals, a wrong credential and an unknown user, each give an empty id and register
// nothing; the count of 0 covers both.
TEST_F(SessaoWebTest, RecusaTresVezesDaSessaoVazia)
{
    EXPECT_TRUE(CriaSessaoWeb(QStringLiteral("ANA"), QStringLiteral("NAO-E-CREDENCIAL")).isEmpty());
    EXPECT_TRUE(CriaSessaoWeb(QStringLiteral("NINGUEM"), QString()).isEmpty());
    EXPECT_EQ(sessoes(), 0);
    // The password itself still proves the user (the web application's own login).
    EXPECT_EQ(CriaSessaoWeb(QStringLiteral("ana"), QStringLiteral("SEGREDO")).size(), 20);
}

TEST_F(SessaoWebTest, IdValeUmMinutoAteOPrimeiroUso)
{
    const QString credencial = EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("SEGREDO"));
    const QString usada = CriaSessaoWeb(QStringLiteral("ANA"), credencial);
    // The first use gives the user and the second nothing, one right after the other, so it is the
    // use and not the time that ends the id.
    EXPECT_EQ(usa(usada), QStringLiteral("ANA"));
    EXPECT_TRUE(usa(usada).isEmpty()) << "a used id is not accepted again";

    // This id is never used, so only its expiry can refuse it.
    const QString vencida = CriaSessaoWeb(QStringLiteral("ANA"), credencial);
    // The expiry is moved one second into the past instead of waiting a minute. The row is found
    // through hash_sessao_web, because the table holds the hash of the id.
    runScript(QStringLiteral("update dbo.internet_session set dt_expira = now() - interval '1 second' "
                             "where session_id = dbo.hash_sessao_web('%1')").arg(vencida));
    EXPECT_TRUE(usa(vencida).isEmpty()) << "an id not used within its minute is dead";

    EXPECT_THROW(main().execute("insert into dbo.internet_session (username, session_id) values ('ANA', 'x')"),
                 std::exception)
        << "the program cannot forge a session";
}

}  // namespace
