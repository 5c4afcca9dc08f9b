// The SMTP client against a local server: STARTTLS and login, every recipient, the parts of a
// message with attachments, a refused recipient and a server without STARTTLS as failures; the
// unsent .eml file read back.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QDateTime>
#include <algorithm>

#include "platform/net/Mime.h"
#include "platform/net/Smtp.h"
#include "tests/mail/ServidorSmtpTeste.h"

namespace {

using namespace korv::net;

// Settings that fit one given server: its port, and its own certificate as the CA file. A test
// that wants a failure starts from these and changes one thing, so the failure can be put down to
// that change.
ConfigSmtp configDo(const mailtest::ServidorSmtpTeste& servidor)
{
    ConfigSmtp config;
    config.servidor = QStringLiteral("127.0.0.1");
    config.porta = servidor.porta();
    config.usuario = QStringLiteral("sistema@korvelta.test");
    config.senha = QStringLiteral("segredo de teste");
    config.arquivoCertificados = servidor.arquivoCertificado();
    config.tempoLimiteSegundos = 20;
    return config;
}

// Bytes of every kind, a zero among them.
const QByteArray anexoBinario = [] {
    static const char bytes[] = "PK\x03\x04\x00\xff bin\xc3\xa1rio";
    // The length is passed because the text holds a zero: built from the pointer alone, the array
    // would stop there, after 4 bytes. sizeof counts 16 with the closing zero of the literal, so
    // minus 1 leaves the 15 bytes of the attachment.
    return QByteArray(bytes, sizeof bytes - 1);
}();

// A message that is sent without error as it stands, built anew on each call so a test can spoil
// one field of its own copy. The accents in name, subject and file bytes make the encoding of
// headers and parts matter.
MensagemEmail mensagemComAnexo()
{
    MensagemEmail m;
    m.remetente = QStringLiteral("joao@korvelta.test");
    m.nomeRemetente = QStringLiteral("João");
    m.para = {QStringLiteral("ana@cliente.test"), QStringLiteral("bia@cliente.test")};
    m.cc = {QStringLiteral("chefe@korvelta.test")};
    m.assunto = QStringLiteral("Ocorrência de entrega nº 5");
    m.corpoHtml = QStringLiteral("<html><body>Mercadoria <b>avariada</b></body></html>");
    // Asks for a text/plain part beside the HTML. No text is supplied for it, so the reader finds
    // that part present but blank.
    m.alternativaTexto = true;
    m.anexos = {{QStringLiteral("relatorio.zip"), anexoBinario}};
    return m;
}

// Checks one delivery on two levels: first the envelope and login as the server saw them, then the
// message itself, parsed back from the received bytes with LeMensagemMime.
TEST(SmtpTest, MessageWithAttachmentReachesEveryRecipientOverTls)
{
    mailtest::ServidorSmtpTeste servidor;
    const ResultadoEnvio resultado = EnviaSmtp(configDo(servidor), mensagemComAnexo());
    ASSERT_TRUE(resultado.enviado) << resultado.erro.toStdString();

    const auto recebidas = servidor.mensagens();
    // An ASSERT, since front() on an empty vector is undefined.
    ASSERT_EQ(recebidas.size(), 1u);
    const mailtest::MensagemRecebida& r = recebidas.front();
    EXPECT_TRUE(r.tls);
    EXPECT_EQ(r.usuario, "sistema@korvelta.test");
    EXPECT_EQ(r.senha, "segredo de teste");
    EXPECT_EQ(r.remetente, "joao@korvelta.test");
    // The envelope is one flat list, "to" first and then "cc": 2 + 1 = 3 recipients. The headers
    // checked below keep the two groups apart.
    EXPECT_EQ(r.destinatarios, QStringList({"ana@cliente.test", "bia@cliente.test", "chefe@korvelta.test"}));

    const MensagemLida lida = LeMensagemMime(r.dados);
    ASSERT_TRUE(lida.valida);
    EXPECT_EQ(lida.assunto, "Ocorrência de entrega nº 5");
    EXPECT_EQ(lida.para, QStringList({"ana@cliente.test", "bia@cliente.test"}));
    EXPECT_EQ(lida.cc, QStringList({"chefe@korvelta.test"}));
    EXPECT_TRUE(lida.data.isValid());
    // The parts come flattened in message order, without the multipart containers: blank text,
    // HTML, attachment. tipoDoGrupo tells which container a part was in. The ASSERT guards the
    // indexes 0 to 2 below.
    ASSERT_EQ(lida.partes.size(), 3);
    EXPECT_EQ(lida.partes[0].tipo, "text/plain");
    EXPECT_EQ(lida.partes[0].tipoDoGrupo, "multipart/alternative");
    EXPECT_TRUE(lida.partes[0].conteudo.trimmed().isEmpty());
    EXPECT_EQ(lida.partes[1].tipo, "text/html");
    EXPECT_EQ(QString::fromUtf8(lida.partes[1].conteudo), "<html><body>Mercadoria <b>avariada</b></body></html>");
    EXPECT_EQ(lida.partes[2].nomeArquivo, "relatorio.zip");
    EXPECT_EQ(lida.partes[2].conteudo, anexoBinario);
}

// Each block has its own server, so the count of accepted messages speaks for that case alone.
TEST(SmtpTest, RefusedRecipientOrMissingStarttlsIsAFailure)
{
    {
        mailtest::ServidorSmtpTeste servidor;
        // Has to be set before the send. One refusal among three recipients fails the whole
        // message: the other two get nothing either, which the empty list below shows.
        servidor.recusa(QStringLiteral("bia@cliente.test"));
        const ResultadoEnvio resultado = EnviaSmtp(configDo(servidor), mensagemComAnexo());
        EXPECT_FALSE(resultado.enviado);
        EXPECT_FALSE(resultado.erro.isEmpty());
        EXPECT_TRUE(servidor.mensagens().empty());
    }
    {
        mailtest::ServidorSmtpTeste semTls(false);
        const ResultadoEnvio resultado = EnviaSmtp(configDo(semTls), mensagemComAnexo());
        EXPECT_FALSE(resultado.enviado) << "the password must never travel in clear text";
        EXPECT_TRUE(semTls.mensagens().empty());
    }
    {
        // A certificate that does not chain to the configured CA file.
        mailtest::ServidorSmtpTeste servidor, outro;
        ConfigSmtp config = configDo(servidor);
        // Port and login still belong to the first server; only the CA file comes from the other
        // one. The handshake therefore meets a certificate that this file does not vouch for, and
        // the send must fail.
        config.arquivoCertificados = outro.arquivoCertificado();
        EXPECT_FALSE(EnviaSmtp(config, mensagemComAnexo()).enviado);
    }
    EXPECT_FALSE(EnviaSmtp(ConfigSmtp{QStringLiteral("127.0.0.1")}, MensagemEmail{}).enviado) << "no recipient";
}

// A line break in an address would add a recipient ("RCPT TO"); in an attachment name, headers.
TEST(SmtpTest, LineBreaksInAddressesAndAttachmentNamesAreRefusedBeforeSending)
{
    // One server serves all four attempts, so the single check after the loop covers them
    // together.
    mailtest::ServidorSmtpTeste servidor;
    const auto injeta = [](MensagemEmail& m) { m.para = {QStringLiteral("ana@cliente.test>\r\nRCPT TO:<x@fora.test")}; };
    // A lone line feed with nothing after it is refused too, and so is the lone carriage return in
    // the sender below.
    const auto injetaCc = [](MensagemEmail& m) { m.cc = {QStringLiteral("bia@cliente.test\n")}; };
    const auto injetaAnexo = [](MensagemEmail& m) {
        // The quote would end the file name, the line break would start a new header, and the
        // blank line would start a body. first() needs a non-empty list, which mensagemComAnexo
        // provides.
        m.anexos.first().nomeArquivo = QStringLiteral("a.pdf\"\r\nContent-Type: text/html\r\n\r\n<b>x</b>");
    };
    const auto injetaRemetente = [](MensagemEmail& m) { m.remetente = QStringLiteral("eu@korvelta.test\rBcc: x"); };
    for (const auto& estraga : std::vector<std::function<void(MensagemEmail&)>>{injeta, injetaCc, injetaAnexo,
                                                                               injetaRemetente}) {
        // A fresh message on each turn, so only one field is bad at a time.
        MensagemEmail mensagem = mensagemComAnexo();
        estraga(mensagem);
        const ResultadoEnvio resultado = EnviaSmtp(configDo(servidor), mensagem);
        EXPECT_FALSE(resultado.enviado);
        // The start of the text shows which check refused the message; the flag alone would also
        // be false for a failed connection.
        EXPECT_TRUE(resultado.erro.startsWith(QStringLiteral("Endereço, nome ou anexo com quebra de linha"))) << resultado.erro.toStdString();
    }
    EXPECT_TRUE(servidor.mensagens().empty());
}

// What reaches MAIL FROM and RCPT TO is one address each: a bracket or a blank would carry SMTP
// parameters or a second recipient.
TEST(SmtpTest, OnlyAddressesReachTheEnvelope)
{
    // The refused cases cover brackets, a blank, empty labels, a label that starts with a hyphen,
    // a missing side of the @ and a letter outside ASCII. The second accepted one keeps plus,
    // underscore, dot and inner hyphen allowed.
    const struct {
        const char* endereco;
        bool valido;
    } casos[] = {
        {"ana@cliente.test", true},
        {"ana.maria+nf_01@sub-dominio.cliente.test", true},
        {"ok@korv.test> NOTIFY=SUCCESS ORCPT=rfc822;x@fora.test", false},
        {"ok@korv.test>,<x@fora.test", false},
        {"<ok@korv.test>", false},
        {"ana maria@cliente.test", false},
        {"ana@cliente..test", false},
        {".ana@cliente.test", false},
        {"ana@-cliente.test", false},
        {"ana@", false},
        {"@cliente.test", false},
        {"joão@cliente.test", false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(EnderecoEmailValido(QString::fromUtf8(caso.endereco)), caso.valido) << caso.endereco;

    mailtest::ServidorSmtpTeste servidor;
    // Blind copies and the sender must pass the same address check as the other recipients.
    // Neither value has a line break, so they get past that check and are stopped by this one,
    // with its own message.
    for (const auto& estraga : std::vector<std::function<void(MensagemEmail&)>>{
             [](MensagemEmail& m) { m.cco = {QStringLiteral("ok@korv.test> NOTIFY=SUCCESS ORCPT=rfc822;x@fora.test")}; },
             [](MensagemEmail& m) { m.remetente = QStringLiteral("eu@korvelta.test> SIZE=1"); }}) {
        MensagemEmail mensagem = mensagemComAnexo();
        estraga(mensagem);
        const ResultadoEnvio resultado = EnviaSmtp(configDo(servidor), mensagem);
        EXPECT_FALSE(resultado.enviado);
        EXPECT_TRUE(resultado.erro.startsWith(QStringLiteral("Endereço de e-mail inválido"))) << resultado.erro.toStdString();
    }
    EXPECT_TRUE(servidor.mensagens().empty());
}

TEST(SmtpTest, UnsentEmlHasAValidDateAndEncodedParts)
{
    // Whole seconds only: the date header of a mail has no finer unit, so milliseconds here would
    // be lost and the equality below would fail.
    const QDateTime momento(QDate(2026, 3, 9), QTime(14, 5, 7));
    const QByteArray eml = MontaEmlNaoEnviado({QStringLiteral("ana@cliente.test")}, {QStringLiteral("bia@cliente.test")},
                                              QStringLiteral("Cotação açúcar"), QStringLiteral("Preço: R$ 10,00"),
                                              QStringLiteral("<p>Preço: R$ 10,00</p>"), momento);
    const MensagemLida lida = LeMensagemMime(eml);
    ASSERT_TRUE(lida.valida);
    EXPECT_EQ(lida.cabecalho(QStringLiteral("X-Unsent")), "1");
    EXPECT_EQ(lida.data, momento);
    EXPECT_EQ(lida.assunto, "Cotação açúcar");
    EXPECT_EQ(lida.para, QStringList{"ana@cliente.test"});
    EXPECT_EQ(lida.cc, QStringList{"bia@cliente.test"});
    EXPECT_EQ(lida.tipo, "multipart/alternative");
    ASSERT_EQ(lida.partes.size(), 2);
    // Trimmed, so that line ends around the part's text do not count as a difference.
    EXPECT_EQ(QString::fromUtf8(lida.partes[0].conteudo).trimmed(), "Preço: R$ 10,00");
    EXPECT_EQ(QString::fromUtf8(lida.partes[1].conteudo).trimmed(), "<p>Preço: R$ 10,00</p>");
    // The cast matters where char is signed: there the byte 0xC3 is -61, which would pass as below
    // 128.
    EXPECT_TRUE(std::all_of(eml.begin(), eml.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }))
        << "non-ASCII text is encoded";
}

}  // namespace
