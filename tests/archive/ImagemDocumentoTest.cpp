// The image of an archived document: its file name from the typed document, a page scanned from
// the scanner library's test device written as JPEG in the working folder and uploaded to the
// stand-in web application, "&Armazenar" before any scan, and an upload that fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "archive/telas/UCadArqImg.h"
#include "archive/telas/UCadArquivo.h"
#include "tests/archive/ArquivoFixture.h"
#include "tests/support/ImprimeQString.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

using arquivotest::S;
namespace user = korv::ui::user;

// Follows a document image from its file name, through the scan, to its arrival at the web
// application. The name rule is checked from a table, with neither screen nor database. The other
// test needs the fixture, which prepares the scanner configuration and user ANA once per suite,
// and a web server with a live credential for each test. Dialogs are answered through hook,
// including the scanner choice that opens from inside the image dialog.
TEST(NomeImagemDocumento, TrimsAndKeepsOnlySafeCharacters)
{
    // The letter chooses the prefix, and the other two parts are trimmed and filtered: "80.0/"
    // loses its dot and slash and gives FAT_1_800. When nothing is left of the number, as with "
    // ./ ", or the letter is unknown, as with X, the whole name is empty.
    struct Caso {
        const char* letra;
        const char* empresa;
        const char* numero;
        const char* nome;
    } const casos[] = {
        {"N", " 1 ", " 5001 ", "ND_1_5001"},
        {"A", "CAN", "12345678", "AWB_CAN_12345678"},
        {"C", "1", "../x", "CTR_1_x"},
        {"F", "1\\", "80.0/", "FAT_1_800"},
        {"H", "sao", "H-7_1", "HOU_sao_H-7_1"},
        {"N", "1", " ./ ", ""},
        {"X", "1", "5", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NomeImagemDocumento(QString::fromLatin1(c.letra), QString::fromLatin1(c.empresa),
                                      QString::fromLatin1(c.numero)),
                  QString::fromLatin1(c.nome))
            << c.numero;
}

class ImagemDocumentoTest : public arquivotest::ArquivoTest {
protected:
    static void SetUpTestSuite()
    {
        // The scanner library's test backend only, whatever the machine's own configuration.
        static QTemporaryDir sane;
        // The folder is static so that it lasts beyond this function. The library finds dll.conf
        // through SANE_CONFIG_DIR, which must be set before a scan starts it.
        QFile conf(sane.filePath(QStringLiteral("dll.conf")));
        conf.open(QIODevice::WriteOnly);
        conf.write("test\n");
        conf.close();
        qputenv("SANE_CONFIG_DIR", sane.path().toUtf8());
        // This static method hides the one of the base class, so the base has to be called by
        // name, and before the script, which needs the database.
        ArquivoTest::SetUpTestSuite();
        // Can be run again on the same database: an existing row is kept, and the password is set
        // only while ANA has none.
        runScript("insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor) values (1, 'ANA', 2, 'OP') "
                  "on conflict do nothing;"
                  "select dbo.stored_iae_senha(1, 'ANA', 'SEGREDO') where not exists "
                  "(select 1 from dbo.modulousua where usuario = 'ANA' and senha is not null);");
    }
    void SetUp() override
    {
        ArquivoTest::SetUp();
        // The server works in the web folder, while the uploads are looked for in web_envios
        // beside it, as enviado shows.
        QDir(m_web.path()).mkpath(QStringLiteral("web"));
        servidor.inicia(database().applicationConnInfo(), m_web.filePath(QStringLiteral("web")));
        UrlBaseWeb = servidor.base();
        // The upload goes under the web session of a user whose web credential is live.
        UsuarioLogado = UsuarioLogadoCurto = QStringLiteral("ANA");
        // Group, user and password must match the row made for the suite. An empty credential
        // stops the test before an upload is tried.
        ASSERT_FALSE(EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("SEGREDO")).isEmpty());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, stopping the server before the database fixture is taken
        // down. The scan test has already stopped it by then, so para() must bear a second call.
        servidor.para();
        ArquivoTest::TearDown();
    }
    QString enviado(const QString& nome) { return m_web.filePath(QStringLiteral("web_envios/") + nome); }

    QTemporaryDir m_web;
    webtest::ServidorWebTeste servidor;
};

TEST_F(ImagemDocumentoTest, ScannedPageIsWrittenAsJpegAndUploaded)
{
    auto& tela = abre<TFCadArquivo>("TFCadArquivo");
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesArquivoCaixas", "1");
    user::click(tela.Pesquisar);
    tela.PageControl->setCurrentWidget(tela.TabDocumentos);
    user::click(tela.Incluir2);
    user::typeText(tela.DBEdt_Empresa, " 1");
    hook.clear();
    user::click(tela.btnArqImg);
    EXPECT_EQ(mensagens(), QStringList{S("É necessário informar o número do documento!")});

    // The company was typed with a leading space and the number gets a trailing one, yet the
    // dialog must propose ND_1_5001.
    tela.DBEdt_Documento->setText("5001 ");
    QString arquivo;
    QStringList antesDoScan;
    hook.clear();
    hook.answerDialog(QStringLiteral("TFCadArqImg"), [&](QWidget& janela) {
        auto& d = dynamic_cast<TFCadArqImg&>(janela);
        EXPECT_EQ(d.EdtNomeArq->text(), "ND_1_5001");
        user::click(d.Gravar);  // nothing scanned yet: nothing happens
        antesDoScan = hook.messages();
        // The scanner choice opens while this dialog is still being answered, so its answer is
        // queued here, just before the click on Incluir.
        hook.answerDialog(QStringLiteral("EscolhaScanner"), QDialog::Accepted);
        user::click(d.Incluir);
        arquivo = d.ArquivoGravado();
        EXPECT_EQ(d.EdtNomeArq->text(), "ND_1_5001.jpg");
        user::click(d.Gravar);
        // Returning 0 reports the dialog as rejected. The upload is still expected, because Gravar
        // sends the image itself.
        return 0;
    });
    user::click(tela.btnArqImg);
    EXPECT_TRUE(antesDoScan.isEmpty()) << antesDoScan.join('|').toStdString();
    ASSERT_FALSE(arquivo.isEmpty()) << mensagens().join('|').toStdString();
    EXPECT_EQ(QFileInfo(arquivo).fileName(), "ND_1_5001.jpg");
    // Reading the format and size from the file shows that it holds a real image and not just a
    // .jpg name.
    QImageReader leitor(arquivo);
    EXPECT_EQ(leitor.format(), "jpeg");
    EXPECT_GT(leitor.size().width(), 0);
    EXPECT_EQ(mensagens(), QStringList{S("Alterações efetuadas com sucesso!")});
    EXPECT_TRUE(QFile::exists(enviado("ND_1_5001.jpg")));

    // The web application down: the failure is said, never "sucesso".
    servidor.para();
    hook.clear();
    EXPECT_FALSE(EnviaImagemDocumento(nullptr, arquivo));
    // Exactly one message is required before first() is used, which must not be called on an empty
    // list. Only its start is compared, as the rest depends on the failure.
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().first().startsWith(S("Não foi possível enviar a imagem do documento:")))
        << mensagens().first().toStdString();
}

}  // namespace
