// The compose window as a clerk uses it: addresses completed while typing from the database's
// address source (and not when the source is turned off), the address picker, "Enviar" with
// and without a subject, "Fechar"; and EditaEmail's two paths (queued from the window, an
// unsent .eml handed to the desktop).
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "FuncaoGlobal/UIniFiles.h"
#include "forms/UComporMail.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"

namespace {

// Stands in for the desktop when a file URL is opened. QDesktopServices finds the slot by its name
// through the meta-object, so the class needs Q_OBJECT and the moc include at the end of the file.
class Abridor : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abertos;
public Q_SLOTS:
    void abre(const QUrl& url) { abertos << url; }
};

// googletest builds a new fixture for each test, so each one gets its own temporary folder and,
// through SetUp, an empty mail queue.
class ComporMailTest : public frametest::FrameDatabaseTest {
protected:
    // This hides the base class's static method of the same name, so the base has to be called
    // explicitly, and first, because the updates need its database. The customer's single e-mail
    // field holds two addresses parted by "; ", which the window has to list as two entries.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        runAsAdmin("update dbo.modulousua set email = 'admin@korvelta.test' where usuario = 'ADMIN';"
                   "update dbo.cliente set email = 'Compras@Cliente.test; contas@cliente.test' "
                   "where codigo_cnpj_cpf = '11222333000181';");
    }
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        qputenv("KORVELTA_PASTA_CONFIG", QFile::encodeName(m_pasta.filePath("config")));
        qputenv("KORVELTA_PASTA_SISTEMA", QFile::encodeName(m_pasta.filePath("sistema")));
        QDir().mkpath(m_pasta.filePath("config"));
        QDir().mkpath(m_pasta.filePath("sistema"));
        GravaIni("Mail", "Host", "127.0.0.1");
        // fila() reads without a filter, and other checks count the whole table, so a row left by
        // an earlier test would falsify both.
        main().execute("delete from dbo.tblsmtpmail");
    }
    void TearDown() override
    {
        qunsetenv("KORVELTA_PASTA_CONFIG");
        qunsetenv("KORVELTA_PASTA_SISTEMA");
        FrameDatabaseTest::TearDown();
    }
    std::unique_ptr<TFComporMail> abre()
    {
        auto tela = std::make_unique<TFComporMail>();
        // The unique_ptr owns the window. If Qt also deleted it on close, it would be destroyed
        // twice.
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        QCoreApplication::processEvents();  // the start message: FormShow
        return tela;
    }
    // There is no where or order clause, so the answer is only meaningful while the queue holds a
    // single mail. The column name goes into the SQL text because a bound value cannot name a
    // column.
    QString fila(const char* coluna)
    {
        return main().queryValue(QStringLiteral("select %1 from dbo.tblsmtpmail").arg(coluna)).toString();
    }
    QTemporaryDir m_pasta;
};

TEST_F(ComporMailTest, AddressesAreCompletedFromTheDatabaseWhileTyping)
{
    auto tela = abre();
    for (const char* endereco : {"admin@korvelta.test", "Compras@Cliente.test", "contas@cliente.test"})
        EXPECT_TRUE(tela->ListaEnderecos.contains(endereco)) << endereco;
    EXPECT_LT(tela->ListaEnderecos.indexOf("Compras@Cliente.test"), tela->ListaEnderecos.indexOf("contas@cliente.test"))
        << "in order of address, letter case ignored";
    tela->EdtPara->setFocus();
    // Completion works on the entry after the last semicolon and leaves the earlier ones alone.
    // The typed "com" matches regardless of letter case and takes the spelling of the stored
    // address.
    QTest::keyClicks(tela->EdtPara, "ana@x.test; com");
    EXPECT_EQ(tela->EdtPara->text(), "ana@x.test; Compras@Cliente.test");
    EXPECT_EQ(tela->EdtPara->selectedText(), "pras@Cliente.test");
    EXPECT_EQ(tela->EdtPara->cursorPosition(), 15);
    // End drops the selection but keeps the completed text. Return then appends "; ", ready for
    // the next address.
    QTest::keyClick(tela->EdtPara, Qt::Key_End);
    QTest::keyClick(tela->EdtPara, Qt::Key_Return);
    EXPECT_EQ(tela->EdtPara->text(), "ana@x.test; Compras@Cliente.test; ");
    QTest::keyClicks(tela->EdtPara, "zz");
    EXPECT_EQ(tela->EdtPara->text(), "ana@x.test; Compras@Cliente.test; zz") << "no entry begins with it";

    // The switch is written before the second window is built, because the first one already has
    // its list.
    GravaIni("Mail", "WAB", "false");
    auto semFonte = abre();
    EXPECT_TRUE(semFonte->ListaEnderecos.isEmpty());
    QTest::keyClicks(semFonte->EdtCC, "adm");
    EXPECT_EQ(semFonte->EdtCC->text(), "adm");
}

TEST_F(ComporMailTest, PickerFillsTheRecipientFields)
{
    korv::ui::ScopedDialogHook hook;
    auto tela = abre();
    // The comma is deliberate: the picker has to read either separator and write back "; ".
    tela->EdtPara->setText("a@x.test, b@x.test");
    hook.answerDialog("TFSelecionaEnderecos", [](QWidget& dialogo) {
        EXPECT_EQ(dialogo.windowTitle(), "Selecione os endereços a serem selecionados");
        auto* lista = dialogo.findChild<QListWidget*>("Lst_Enderecos");
        dialogo.findChild<QLineEdit*>("Edt_Filtro")->setText("korvelta");
        // count() includes the items hidden by the filter, so each item is selected by its
        // visibility. With "korvelta" as the filter, the expected pick is the one address of that
        // domain.
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setSelected(!lista->item(i)->isHidden());
        dialogo.findChild<QPushButton*>("Btn_CC")->click();
        return int(QDialog::Accepted);
    });
    tela->btnCC->click();
    // To is rewritten too, although the picked address went to Cc: the comma has become "; ".
    EXPECT_EQ(tela->EdtPara->text(), "a@x.test; b@x.test");
    EXPECT_EQ(tela->EdtCC->text(), "admin@korvelta.test");

    // Cancelling the picker gives a message and must leave the Cc chosen in the first round
    // untouched.
    hook.answerDialog("TFSelecionaEnderecos", int(QDialog::Rejected));
    tela->bntPara->click();
    EXPECT_EQ(hook.messages(), QStringList{"Nenhum endereço foi selecionado"});
    EXPECT_EQ(tela->EdtCC->text(), "admin@korvelta.test");
}

TEST_F(ComporMailTest, EnviarWithoutRecipientKeepsTheWindowOpen)
{
    korv::ui::ScopedDialogHook hook;
    TFComporMail tela;
    tela.EdtAssunto->setText("Proposta");
    tela.EdtMensagem->setPlainText("texto digitado");
    // A separator with blanks around it contains no address, so it has to count as an empty field.
    tela.EdtPara->setText(" ; ");
    tela.ToolButton1->click();
    EXPECT_FALSE(tela.ConfirmaEnvio);
    EXPECT_EQ(hook.messages(), QStringList{"E-mail sem destinatário."});
    EXPECT_EQ(tela.EdtMensagem->toPlainText(), "texto digitado");

    tela.EdtBcc->setText("oculto@x.test");  // any of the three headers will do
    tela.ToolButton1->click();
    EXPECT_TRUE(tela.ConfirmaEnvio);
}

TEST_F(ComporMailTest, EditaEmailQueuesWhatTheWindowSends)
{
    korv::ui::ScopedDialogHook hook;
    const QString anexo = m_pasta.filePath("proposta.pdf");
    QFile f(anexo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF proposta");
    f.close();

    // The callback runs while EditaEmail has the window open, so it plays the clerk: it checks
    // what was filled in, changes it and presses the buttons. Nothing can be checked in the queue
    // until EditaEmail has returned.
    hook.answerDialog("TFComporMail", [&](QWidget& w) {
        auto& tela = static_cast<TFComporMail&>(w);
        EXPECT_FALSE(tela.PanelVisualizar->isVisibleTo(&tela));
        EXPECT_EQ(tela.EdtPara->text(), "ana@x.test; bia@x.test");
        EXPECT_EQ(tela.EdtMensagem->toPlainText(), "linha 1\nlinha 2");
        tela.EdtAssunto->clear();
        tela.ToolButton1->click();
        EXPECT_FALSE(tela.ConfirmaEnvio) << "a blank subject blocks Enviar";
        tela.EdtAssunto->setText("Proposta revisada");
        tela.EdtBcc->setText("oculto@x.test");
        // The file name has to be supplied before ToolButton3 is clicked, since that click asks
        // for it.
        hook.answerNextFileName(anexo);
        tela.ToolButton3->click();
        tela.ToolButton1->click();
        return int(QDialog::Accepted);
    });
    EditaEmail("Proposta", {"ana@x.test", "bia@x.test"}, {"chefe@x.test"}, true, {"linha 1", "linha 2"});
    EXPECT_EQ(hook.messages(), QStringList{"É necessário informar o campo Assunto: !"});
    EXPECT_EQ(fila("subject"), "Proposta revisada");
    // To, Cc and Bcc are joined in that order, with a semicolon after each address, including the
    // last.
    EXPECT_EQ(fila("recipientaddress"), "ana@x.test;bia@x.test;chefe@x.test;oculto@x.test;");
    EXPECT_EQ(main().queryValue("select nome_arquivo from dbo.tblsmtpmail_anexo").toString(), "proposta.pdf");

    // The first half left a mail behind. Without this delete, the count of 0 below could not show
    // that closing the window queues nothing.
    main().execute("delete from dbo.tblsmtpmail");
    hook.answerDialog("TFComporMail", [](QWidget& w) {
        static_cast<TFComporMail&>(w).btnFechar1->click();
        return int(QDialog::Rejected);
    });
    EditaEmail("Proposta", {"ana@x.test"}, {}, true, {"texto"});
    EXPECT_EQ(main().queryValue("select count(*) from dbo.tblsmtpmail").toInt(), 0);
}

TEST_F(ComporMailTest, EditaEmailWithoutTheWindowHandsAnUnsentFileToTheDesktop)
{
    Abridor abridor;
    // The handler is a plain pointer to a local object, so it is unset again before the test ends
    // and abridor is destroyed.
    QDesktopServices::setUrlHandler("file", &abridor, "abre");
    EditaEmail("Cotação", {"ana@x.test"}, {}, false, {"<p>texto</p>"});
    QDesktopServices::unsetUrlHandler("file");
    const QStringList arquivos = QDir(m_pasta.filePath("sistema")).entryList({"email*.eml"});
    // Both sizes are asserted, not just expected, because front() on an empty list is undefined.
    ASSERT_EQ(arquivos.size(), 1);
    ASSERT_EQ(abridor.abertos.size(), 1);
    EXPECT_EQ(QFileInfo(abridor.abertos.front().toLocalFile()).fileName(), arquivos.front());
    EXPECT_EQ(main().queryValue("select count(*) from dbo.tblsmtpmail").toInt(), 0);
}

}  // namespace

#include "ComporMailTest.moc"
