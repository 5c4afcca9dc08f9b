// The program's mail routes: the queue (recipient text, the disabled-mail switch, one
// transaction with the attachments), direct SMTP through the worker thread against a local
// server (a refused recipient reported as a failure), the unsent .eml file, the hand-over to
// the desktop's mail program, the default server written back and the recipient lists.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "platform/net/FilaEmail.h"
#include "platform/net/Mime.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"
#include "tests/mail/ServidorSmtpTeste.h"

namespace {

// Each test gets a server of its own, on its own port and with no messages yet, so message counts
// start at zero.
class EmailTest : public frametest::FrameDatabaseTest {
protected:
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        qputenv("KORVELTA_PASTA_CONFIG", QFile::encodeName(m_pasta.filePath("config")));
        QDir().mkpath(m_pasta.filePath("config"));
        GravaIni("Mail", "Host", "127.0.0.1");
        // The port is picked by the system when the server starts, so it has to be asked for. The
        // server's self-signed certificate goes in as the trusted one, otherwise the TLS handshake
        // would fail.
        GravaIni("Mail", "Porta", QString::number(m_servidor.porta()));
        GravaIni("Mail", "Certificados", m_servidor.arquivoCertificado());
        GravaIni("Mail", "Remetente", "sistema@korvelta.test");
        // The two sender addresses differ on purpose: queued mail carries the station's
        // "Remetente", direct mail the address of the logged-in user, and the tests tell the two
        // routes apart by them.
        EmailUsuarioLogado = "joao@korvelta.test";
        EmailDesativado = false;
        main().execute("delete from dbo.tblsmtpmail");
    }
    void TearDown() override
    {
        // EmailDesativado is global, so it is also reset here in case a test stops halfway with
        // mail switched off.
        EmailDesativado = false;
        qunsetenv("KORVELTA_PASTA_CONFIG");
        FrameDatabaseTest::TearDown();
    }
    int fila() { return main().queryValue("select count(*) from dbo.tblsmtpmail").toInt(); }
    // Reads from the newest mail, the one with the highest seq, so a test may queue several and
    // check the last. The column name is pasted into the SQL and must come from the test itself.
    QString campo(const QString& coluna)
    {
        return main().queryValue("select " + coluna + " from dbo.tblsmtpmail order by seq desc limit 1").toString();
    }
    // The file is closed by its destructor on return, so the content is on disk before the caller
    // uses the path.
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = m_pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }

    QTemporaryDir m_pasta;
    mailtest::ServidorSmtpTeste m_servidor;
};

TEST_F(EmailTest, QueueRoutes)
{
    struct Caso {
        const char* nome;
        bool desativado, direto;
        QStringList para, cc;
        bool resposta;
        const char* destino;  // nullptr: nothing queued
    };
    // The third and fourth cases pass the same recipients and differ only in the switch: with mail
    // enabled an empty To is refused with false, with mail disabled the Cc alone is queued. The
    // last case asks for direct sending, but the switch turns it into a queued mail.
    const Caso casos[] = {
        {"queued", false, false, {"ana@x.test"}, {"bia@x.test"}, true, "ana@x.test;bia@x.test;"},
        {"items split at , and ;", false, false, {"ana@x.test; c@x.test"}, {}, true, "ana@x.test;c@x.test;"},
        {"empty To queues nothing", false, false, {}, {"bia@x.test"}, false, nullptr},
        {"disabled mail queues Cc only", true, false, {}, {"bia@x.test"}, true, "bia@x.test;"},
        {"direct while disabled is queued", true, true, {"ana@x.test"}, {}, true, "ana@x.test;"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        main().execute("delete from dbo.tblsmtpmail");
        EmailDesativado = caso.desativado;
        // The body lines are joined with a line feed, which is why the body column is compared
        // with one text holding "\n".
        EXPECT_EQ(EnviaEmail("Assunto", caso.para, caso.cc, caso.direto, {"<p>linha 1</p>", "linha 2"}), caso.resposta);
        // No case should start a direct send. Waiting here makes sure that one started by mistake
        // has reached the server before the final check that it received nothing.
        EXPECT_TRUE(TThreadIdSMTP::AguardaEnvios());
        ASSERT_EQ(fila(), caso.destino ? 1 : 0);
        if (!caso.destino)
            continue;
        EXPECT_EQ(campo("recipientaddress"), caso.destino);
        EXPECT_EQ(campo("recipientname"), caso.destino);
        EXPECT_EQ(campo("senderaddress"), "sistema@korvelta.test");
        EXPECT_EQ(campo("mailserver"), "127.0.0.1");
        EXPECT_EQ(campo("body"), "<p>linha 1</p>\nlinha 2");
    }
    EXPECT_TRUE(m_servidor.mensagens().empty()) << "queued mail is the sender program's work";
}

TEST_F(EmailTest, AQueuedMailAndItsAttachmentsAreOneTransaction)
{
    const QString a = arquivo("a.txt", "um"), b = arquivo("b.pdf", "%PDF dois");
    // The arguments are To, Cc, Bcc, attachment, body and subject. To is split at the comma, and
    // the returned number is the key under which the attachment is stored.
    const int id = EnviaEmailTextos("ana@x.test, bia@x.test", "", "oculto@x.test", a, "corpo", "Com anexo");
    EXPECT_EQ(campo("recipientaddress"), "ana@x.test;bia@x.test;oculto@x.test;");
    EXPECT_EQ(main().queryValue("select nome_arquivo from dbo.tblsmtpmail_anexo where id_mail = :i", {id}).toString(),
              "a.txt");

    // An attachment that the database refuses leaves no mail behind.
    runScript("create function dbo.recusa_anexo() returns trigger language plpgsql as $$ begin "
              "if new.nome_arquivo = 'b.pdf' then raise exception 'anexo recusado'; end if; return new; end $$; "
              "create trigger recusa_anexo before insert on dbo.tblsmtpmail_anexo "
              "for each row execute function dbo.recusa_anexo();");
    // a.txt is accepted before b.pdf is refused, so the rollback has to remove the mail and an
    // attachment already inserted. The counts stay at 1 and 1, both from the first mail.
    EXPECT_ANY_THROW(EnfileiraEmail("Dois anexos", "corpo", {"ana@x.test"}, {}, {a, b}));
    EXPECT_EQ(fila(), 1);
    EXPECT_EQ(main().queryValue("select count(*) from dbo.tblsmtpmail_anexo").toInt(), 1);
    // The trigger and its function belong to the schema, so emptying the queue in SetUp would not
    // remove them.
    runScript("drop trigger recusa_anexo on dbo.tblsmtpmail_anexo; drop function dbo.recusa_anexo();");

    // A file that cannot be read has the same effect as a refusal by the database: an exception
    // and no new mail.
    EXPECT_ANY_THROW(EnfileiraEmail("Sem arquivo", "corpo", {"ana@x.test"}, {}, {m_pasta.filePath("falta.txt")}));
    EXPECT_EQ(fila(), 1);
}

TEST_F(EmailTest, BlindCopiesOfAQueuedMailTravelInTheEnvelopeOnly)
{
    EnviaEmailTextos("ana@x.test; bia@x.test", "chefe@x.test", "oculto@x.test, outro.oculto@x.test", "", "<p>oi</p>",
                     "Proposta");
    // The blind addresses are kept in a column of their own as well, so that the sender can tell
    // them from To and Cc when it builds the headers.
    EXPECT_EQ(campo("recipient_bcc"), "oculto@x.test;outro.oculto@x.test;");
    const korv::net::ResumoFilaEmail resumo = korv::net::EntregaFilaEmail(main(), ConfigSmtpEstacao());
    ASSERT_EQ(resumo.enviadas, 1) << resumo.erros.join(u'\n').toStdString();

    const auto recebidas = m_servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1u);
    // The envelope is what the server saw as RCPT commands: To, Cc and then Bcc, five addresses in
    // all.
    EXPECT_EQ(recebidas[0].destinatarios, QStringList({"ana@x.test", "bia@x.test", "chefe@x.test", "oculto@x.test",
                                                       "outro.oculto@x.test"}));
    const korv::net::MensagemLida lida = korv::net::LeMensagemMime(recebidas[0].dados);
    EXPECT_EQ(lida.para, QStringList({"ana@x.test", "bia@x.test"}));
    EXPECT_EQ(lida.cc, QStringList{"chefe@x.test"});
    // The search covers the raw message and not just a Bcc header. "oculto" is part of both blind
    // addresses, so either one showing up in a readable header or body would be found.
    EXPECT_FALSE(recebidas[0].dados.contains("oculto")) << recebidas[0].dados.toStdString();
    EXPECT_TRUE(lida.cabecalho("Bcc").isEmpty());
}

TEST_F(EmailTest, AMailQueuedBeforeTheListsWereKeptApartGoesToEveryAddressAsTo)
{
    // Only the joined recipient columns are filled, as in a row that says nothing about Cc or Bcc.
    // The sender then has to treat each address as To, in the envelope and in the header.
    main().execute("insert into dbo.tblsmtpmail (sendername, senderaddress, recipientname, recipientaddress, subject, "
                   "body) values ('s@korvelta.test', 's@korvelta.test', 'a@x.test;b@x.test;', 'a@x.test;b@x.test;', "
                   "'Antiga', 'corpo')");
    ASSERT_EQ(korv::net::EntregaFilaEmail(main(), ConfigSmtpEstacao()).enviadas, 1);
    const auto recebidas = m_servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(recebidas[0].destinatarios, QStringList({"a@x.test", "b@x.test"}));
    EXPECT_EQ(korv::net::LeMensagemMime(recebidas[0].dados).para, QStringList({"a@x.test", "b@x.test"}));
}

TEST_F(EmailTest, DirectMailReachesTheServerAndARefusalIsReported)
{
    // The double dot in the name is intended: the attachment has to arrive under exactly this
    // name.
    const QString anexo = arquivo("tela..zip", "PK zip");
    // The second To item holds two addresses, so three items, counting the Cc, become four
    // envelope recipients.
    ASSERT_TRUE(EnviaEmail("Aviso", {"ana@x.test", "bia@x.test,carlos@x.test"}, {"chefe@x.test"}, true, {"<p>oi</p>"},
                           {anexo}));
    // The send runs on a worker thread, and the true returned above does not yet mean delivery.
    // The server's list may only be read after this wait.
    ASSERT_TRUE(TThreadIdSMTP::AguardaEnvios());
    ASSERT_EQ(m_servidor.mensagens().size(), 1u);
    const mailtest::MensagemRecebida recebida = m_servidor.mensagens().front();
    EXPECT_EQ(recebida.remetente, "joao@korvelta.test");
    EXPECT_EQ(recebida.destinatarios,
              QStringList({"ana@x.test", "bia@x.test", "carlos@x.test", "chefe@x.test"}));
    const korv::net::MensagemLida lida = korv::net::LeMensagemMime(recebida.dados);
    // Two parts are the alternative forms of the body, the third is the attachment.
    ASSERT_EQ(lida.partes.size(), 2 + 1);
    EXPECT_EQ(lida.partes[0].tipoDoGrupo, "multipart/alternative");
    EXPECT_EQ(lida.partes[2].nomeArquivo, "tela..zip");
    EXPECT_EQ(fila(), 0);

    m_servidor.recusa("bia@x.test");
    TThreadIdSMTP envio;
    // The spy is connected before start(), otherwise a quick failure could emit the signal unseen.
    QSignalSpy fim(&envio, &TThreadIdSMTP::terminou);
    envio.PreparaEnvio("Aviso", {"ana@x.test", "bia@x.test"}, {"oi"}, {}, {});
    envio.start();
    // The result is read only once the thread has ended, so the two threads do not touch it at the
    // same time.
    ASSERT_TRUE(envio.wait(30000));
    EXPECT_FALSE(envio.resultado().enviado);
    // The signal may have been recorded already. Waiting regardless would then wait for a second
    // one and use up the full five seconds.
    if (fim.isEmpty())
        fim.wait(5000);
    ASSERT_EQ(fim.count(), 1);
    EXPECT_FALSE(fim.front().at(0).toBool());
    EXPECT_EQ(m_servidor.mensagens().size(), 1u);
}

TEST_F(EmailTest, ExitWaitsForDirectSendsAndSaysWhenTimeRunsOut)
{
    korv::ui::ScopedDialogHook hook;
    EXPECT_TRUE(AguardaEnviosNaSaida(1000)) << "nothing running: no wait, no message";
    EXPECT_TRUE(hook.messages().isEmpty());

    // A server that takes the connection and never greets keeps the send running.
    const int mudo = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one. getsockname reads it back for the ini
    // entry below.
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(mudo, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    // The kernel completes connections for a listening socket even though accept is not called.
    // The client therefore connects and then waits for a greeting that does not come.
    ASSERT_EQ(::listen(mudo, 4), 0);
    socklen_t tamanho = sizeof endereco;
    ::getsockname(mudo, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    GravaIni("Mail", "Porta", QString::number(ntohs(endereco.sin_port)));
    ASSERT_TRUE(EnviaEmail("Aviso", {"ana@x.test"}, {}, true, {"oi"}));
    // The send is still waiting for the greeting after 300 ms, so the call returns false and tells
    // the user.
    EXPECT_FALSE(AguardaEnviosNaSaida(300));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().contains("não terminou"));
    ::close(mudo);  // the connection is reset and the send ends
    // The worker must be finished before the fixture goes away. With the socket closed it fails
    // quickly instead of waiting for its own timeout.
    EXPECT_TRUE(TThreadIdSMTP::AguardaEnvios());
}

TEST_F(EmailTest, AlertWithoutRecipientSendsNothing)
{
    // A recipient made of blanks counts as none. The call returns false, and no error or archive
    // file is left in the test's folder.
    EXPECT_FALSE(EnviaEmailAlerta("Auditoria", "mensagem", "  ", true));
    EXPECT_TRUE(TThreadIdSMTP::AguardaEnvios());
    EXPECT_TRUE(m_servidor.mensagens().empty());
    EXPECT_TRUE(QDir(m_pasta.path()).entryList({"*.err", "*.zip"}).isEmpty());

    // The name has 14 characters and the alert prints the first 10, "OPERADOR_L". It is a global
    // variable, so it is cleared again at the end.
    UsuarioLogadoCurto = "OPERADOR_LONGO";
    ASSERT_TRUE(EnviaEmailAlerta("Tarifa não Localizada", "Sem tarifa", "ana@x.test", false));
    ASSERT_TRUE(TThreadIdSMTP::AguardaEnvios());
    ASSERT_EQ(m_servidor.mensagens().size(), 1u);
    const korv::net::MensagemLida lida = korv::net::LeMensagemMime(m_servidor.mensagens().front().dados);
    EXPECT_EQ(lida.assunto, "Tarifa não Localizada");
    const QString corpo = QString::fromUtf8(lida.partes.value(0).conteudo);
    EXPECT_TRUE(corpo.contains("Usuário : OPERADOR_L Data/Hora: ")) << corpo.toStdString();
    UsuarioLogadoCurto.clear();
}

TEST_F(EmailTest, UnsentEmlAndDesktopHandOver)
{
    const QString eml = GravaEmailNaoEnviado(m_pasta.path(), "Proposta", {"ana@x.test"}, {"bia@x.test"},
                                             "<p>Segue&nbsp;a <b>proposta</b></p>");
    EXPECT_TRUE(QFileInfo(eml).fileName().startsWith("email"));
    QFile f(eml);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const korv::net::MensagemLida lida = korv::net::LeMensagemMime(f.readAll());
    // Mail programs such as Outlook take X-Unsent: 1 as a draft to be opened for editing, not as a
    // received mail.
    EXPECT_EQ(lida.cabecalho("X-Unsent"), "1");
    EXPECT_TRUE(lida.data.isValid());
    ASSERT_EQ(lida.partes.size(), 2);
    // Part 0 is the plain text made from the HTML. The tags go, and so does the &nbsp;, without a
    // space in its place: "Segue&nbsp;a" becomes "Seguea".
    EXPECT_EQ(QString::fromUtf8(lida.partes[0].conteudo).trimmed(), "Seguea proposta");

    // A stand-in for xdg-email records its arguments.
    const QString script = arquivo("xdg-email", QStringLiteral("#!/bin/sh\nfor a; do echo \"$a\"; done > '%1'\n")
                                                    .arg(m_pasta.filePath("argumentos"))
                                                    .toUtf8());
    // A PATH search passes over a file that is not executable, so the script would not be found
    // without this.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The test's folder goes in front, so the script is found before an installed xdg-email.
    qputenv("PATH", QFile::encodeName(m_pasta.path()) + ":" + path);
    korv::ui::ScopedDialogHook hook;
    // A blank To is refused with a message.
    EXPECT_FALSE(EnviaEmailOutlook(" ", "", "Fatura", "", "corpo"));
    EXPECT_EQ(hook.messages(), QStringList{"É necessário informar o destinatário do e-mail!"});
    // The empty entry before the leading semicolon must be dropped, which leaves a single
    // --attach.
    EXPECT_TRUE(EnviaEmailOutlook("ana@x.test;bia@x.test", "chefe@x.test", "Fatura 12", ";" + eml, "corpo"));
    // PATH is restored before the next ASSERT, which would leave the test at once and carry the
    // changed PATH into the ones that follow.
    qputenv("PATH", path);
    QFile argumentos(m_pasta.filePath("argumentos"));
    ASSERT_TRUE(argumentos.open(QIODevice::ReadOnly));
    // The script wrote one argument per line, so this also checks their order: options first, then
    // each To address as an argument of its own.
    EXPECT_EQ(QString::fromUtf8(argumentos.readAll()).split('\n', Qt::SkipEmptyParts),
              QStringList({"--utf8", "--subject", "Fatura 12", "--body", "corpo", "--cc", "chefe@x.test", "--attach",
                           eml, "ana@x.test", "bia@x.test"}));
}

TEST_F(EmailTest, DefaultServerIsWrittenBackAndListsComeFromTheDatabase)
{
    // SetUp wrote a host, and the default only applies when the ini has none.
    ApagaChaveIni("Mail", "Host");
    qputenv("KORVELTA_SMTP_SERVIDOR", "smtp.korvelta.test");
    EXPECT_EQ(ServidorEmail(), "smtp.korvelta.test");
    qunsetenv("KORVELTA_SMTP_SERVIDOR");
    // The variable has been unset by now, so the value can only come from the ini file.
    EXPECT_EQ(LeIni("Mail", "Host"), "smtp.korvelta.test");

    // Both rows match the form and section. Only inativo tells them apart, and the inactive one
    // must not appear.
    main().execute("insert into dbo.configemail (dsform, cdsessao, emaillist, emailalias, inativo) values "
                   "('TFRelFatura', 'Envio', 'velho@x.test', 'Velho', 1), "
                   "('TFRelFatura', 'Envio', 'ana@x.test,bia@x.test', 'Faturamento', 0)");
    QString lista;
    BuscaListaEmail("TFRelFatura", "Envio", false, lista);
    EXPECT_EQ(lista, "ana@x.test,bia@x.test");
    // With true, the alias and "|" come before the addresses. The last argument replaces the comma
    // between them.
    BuscaListaEmail("TFRelFatura", "Envio", true, lista, ";");
    EXPECT_EQ(lista, "Faturamento|ana@x.test;bia@x.test");
    // lista still holds the previous answer, so this shows that a search without a match empties
    // it.
    BuscaListaEmail("TFRelFatura", "Outra", true, lista);
    EXPECT_EQ(lista, "");
    // The entity is matched in either letter case and removed without leaving a space. The "<" in
    // "3 < 4" has no ">" after it, so it is not taken for a tag and stays.
    EXPECT_EQ(RemoveTagsHtml("<p class=\"a\">Olá&NBSP;<b>mundo</b></p> 3 < 4"), "Olámundo 3 < 4");
}

}  // namespace
