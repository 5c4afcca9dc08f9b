// The sender of the database mail queue against a local SMTP server: delivered mails are marked
// and never sent again, a refused one counts its attempts with the reason, attachments travel,
// a mail another sender holds is skipped; the sender program with its settings.
#include <gtest/gtest.h>

#include <QProcess>

#include "platform/db/Connection.h"
#include "platform/net/FilaEmail.h"
#include "platform/net/Mime.h"
#include "tests/mail/ServidorSmtpTeste.h"
#include "tests/support/TestDatabase.h"

namespace {

// Drives the sender directly over a database connection with the application's own rights, without
// the program's global state or ini files.
class FilaEmailTest : public korvtest::DatabaseTest {
protected:
    void SetUp() override
    {
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = database().applicationConnInfo();
        m_conexao = std::make_unique<korv::db::Connection>(settings);
        m_conexao->execute(QStringLiteral("delete from dbo.tblsmtpmail"));
        // The attempt counters are in a separate table, which is emptied too so that each test
        // starts without earlier failures.
        m_conexao->execute(QStringLiteral("delete from dbo.tblsmtpmail_envio"));
    }
    int enfileira(const QString& destino, const QString& assunto)
    {
        // :r and :d each occur twice, and the list has one value per occurrence, in order: sender,
        // sender, recipient, recipient, subject. The returned seq is the key the tests use to look
        // up the mail's state.
        return m_conexao
            ->queryValue(QStringLiteral("select ret_seq from dbo.stored_iae_tblsmtpmail('I', 0, :r, :r, :d, :d, "
                                        ":a, '<p>corpo</p>', 'Mail', '')"),
                         {QStringLiteral("sistema@korvelta.test"), QStringLiteral("sistema@korvelta.test"), destino,
                          destino, assunto})
            .toInt();
    }
    // No user or password is set, so these tests send without logging in. The certificate file
    // makes the client accept the test server's self-signed certificate.
    korv::net::ConfigSmtp config() const
    {
        korv::net::ConfigSmtp c;
        c.servidor = QStringLiteral("127.0.0.1");
        c.porta = m_servidor.porta();
        c.arquivoCertificados = m_servidor.arquivoCertificado();
        return c;
    }
    QVariant valor(const QString& sql, const QVariantList& valores = {})
    {
        return m_conexao->queryValue(sql, valores);
    }

    mailtest::ServidorSmtpTeste m_servidor;
    std::unique_ptr<korv::db::Connection> m_conexao;
};

TEST_F(FilaEmailTest, DeliversOncePerMailAndCountsRefusals)
{
    // The refusal is set before the run, and the refused mail is queued between two good ones, so
    // a run that stopped at the first failure would deliver one mail instead of two.
    m_servidor.recusa(QStringLiteral("errado@cliente.test"));
    const int comAnexo = enfileira(QStringLiteral("ana@cliente.test;bia@cliente.test;"), QStringLiteral("Fatura"));
    m_conexao->execute(QStringLiteral("select dbo.stored_incluir_anexo_email(:id, :b, 'fatura.pdf')"),
                       {comAnexo, QByteArray("%PDF-1.4 conteúdo")});
    const int recusado = enfileira(QStringLiteral("errado@cliente.test;"), QStringLiteral("Aviso"));
    const int simples = enfileira(QStringLiteral("carlos@cliente.test;"), QStringLiteral("Lembrete"));

    korv::net::ResumoFilaEmail resumo = korv::net::EntregaFilaEmail(*m_conexao, config());
    EXPECT_EQ(resumo.enviadas, 2);
    EXPECT_EQ(resumo.falhas, 1);
    const auto recebidas = m_servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 2u);
    EXPECT_EQ(recebidas[0].destinatarios, QStringList({"ana@cliente.test", "bia@cliente.test"}));
    const korv::net::MensagemLida fatura = korv::net::LeMensagemMime(recebidas[0].dados);
    EXPECT_EQ(fatura.assunto, "Fatura");
    // With an attachment, the HTML body arrives as two alternative parts and the file as the
    // third. The mail without one, checked below, has a single part.
    ASSERT_EQ(fatura.partes.size(), 3);
    EXPECT_EQ(fatura.partes[2].nomeArquivo, "fatura.pdf");
    // The content has a non-ASCII letter, so the comparison would show bytes altered in the
    // database or in the MIME encoding.
    EXPECT_EQ(fatura.partes[2].conteudo, QByteArray("%PDF-1.4 conteúdo"));
    EXPECT_EQ(korv::net::LeMensagemMime(recebidas[1].dados).partes.size(), 1);

    // dt_envio marks a mail as delivered. It stays null for the refused one, which keeps that mail
    // in the queue while its attempt and the reason are recorded in the second table.
    EXPECT_FALSE(valor("select dt_envio from dbo.tblsmtpmail where seq = :s", {comAnexo}).isNull());
    EXPECT_FALSE(valor("select dt_envio from dbo.tblsmtpmail where seq = :s", {simples}).isNull());
    EXPECT_TRUE(valor("select dt_envio from dbo.tblsmtpmail where seq = :s", {recusado}).isNull());
    EXPECT_EQ(valor("select tentativas from dbo.tblsmtpmail_envio where seq = :s", {recusado}).toInt(), 1);
    EXPECT_FALSE(valor("select ultimo_erro from dbo.tblsmtpmail_envio where seq = :s", {recusado}).toString().isEmpty());

    // The next run tries only the refused mail, until it has failed too often.
    resumo = korv::net::EntregaFilaEmail(*m_conexao, config(), 2);
    // The limit passed is 2. The refused mail has one failed attempt, so it is tried again and
    // fails, which brings it to 2. The third run then leaves it alone and reports 0 sent and 0
    // failed.
    EXPECT_EQ(resumo.enviadas, 0);
    EXPECT_EQ(resumo.falhas, 1);
    resumo = korv::net::EntregaFilaEmail(*m_conexao, config(), 2);
    EXPECT_EQ(resumo.falhas + resumo.enviadas, 0);
    // Still the two messages of the first run: the delivered mails were not sent again.
    EXPECT_EQ(m_servidor.mensagens().size(), 2u);
}

TEST_F(FilaEmailTest, AMailLockedByAnotherSenderIsSkipped)
{
    const int primeiro = enfileira(QStringLiteral("ana@cliente.test;"), QStringLiteral("Um"));
    enfileira(QStringLiteral("bia@cliente.test;"), QStringLiteral("Dois"));
    korv::db::ConnectionSettings settings;
    settings.extraConnInfo = database().applicationConnInfo();
    // The lock needs a second connection, because a session is not held up by its own row locks.
    korv::db::Connection outro(settings);
    // The transaction stays open until the end of the test, so the row is locked during the whole
    // delivery run.
    korv::db::Transaction trava(outro);
    outro.execute(QStringLiteral("select seq from dbo.tblsmtpmail where seq = :s for update"), {primeiro});

    // The lock is released by this same thread, later on. A sender that waited for the row would
    // therefore hang here; it has to skip it and deliver the second mail.
    const korv::net::ResumoFilaEmail resumo = korv::net::EntregaFilaEmail(*m_conexao, config());
    EXPECT_EQ(resumo.enviadas, 1);
    ASSERT_EQ(m_servidor.mensagens().size(), 1u);
    EXPECT_EQ(m_servidor.mensagens()[0].destinatarios, QStringList{"bia@cliente.test"});
}

TEST_F(FilaEmailTest, TheSenderProgramTakesItsSettingsFromTheEnvironment)
{
    enfileira(QStringLiteral("ana@cliente.test;"), QStringLiteral("Pelo programa"));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // libpq reads these two variables by itself. What else the connection needs comes from the
    // inherited environment.
    ambiente.insert("PGDATABASE", database().name());
    ambiente.insert("PGUSER", korvtest::applicationRole());
    QProcess programa;
    programa.setProgram(qEnvironmentVariable("KORVELTA_BINARY_DIR") + "/platform/net/korvelta-fila-email");
    programa.setProcessEnvironment(ambiente);
    programa.start();
    ASSERT_TRUE(programa.waitForFinished(30000));
    // Without a server the program ends with its own exit code and the mail remains queued. The
    // second run below delivers that same mail.
    EXPECT_EQ(programa.exitCode(), 2) << "no SMTP server configured";
    EXPECT_TRUE(m_servidor.mensagens().empty());

    ambiente.insert("KORVELTA_SMTP_SERVIDOR", "127.0.0.1");
    ambiente.insert("KORVELTA_SMTP_PORTA", QString::number(m_servidor.porta()));
    ambiente.insert("KORVELTA_SMTP_USUARIO", "fila@korvelta.test");
    ambiente.insert("KORVELTA_SMTP_SENHA", "senha da fila");
    ambiente.insert("KORVELTA_SMTP_CERTIFICADOS", m_servidor.arquivoCertificado());
    // QProcess keeps a copy of the environment, so the variables inserted since the first run only
    // count once it is set again.
    programa.setProcessEnvironment(ambiente);
    programa.start();
    ASSERT_TRUE(programa.waitForFinished(30000));
    // The error output is attached to the failure text, since a program in another process gives
    // no other hint of what went wrong.
    EXPECT_EQ(programa.exitCode(), 0) << programa.readAllStandardError().toStdString();
    EXPECT_EQ(programa.readAllStandardOutput().trimmed(), "enviadas: 1, falhas: 0");
    ASSERT_EQ(m_servidor.mensagens().size(), 1u);
    // The server announces AUTH only on an encrypted connection, so the password arriving here
    // also shows that the program logged in after STARTTLS.
    EXPECT_EQ(m_servidor.mensagens()[0].senha, "senha da fila");
}

}  // namespace
