#pragma once

// Sending one mail message to an SMTP server. Each call uses a client of its own (nothing is
// shared between threads), always over STARTTLS: a server that does not offer it is a failure.
// A recipient the server refuses fails the whole message.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace korv::net {

// Where and how to log in. The values come from settings, never from the code.
struct ConfigSmtp {
    QString servidor;
    int porta = 587;
    QString usuario;  // empty: no login
    QString senha;
    QString arquivoCertificados;  // the CA file the server's certificate must chain to; empty: the system's
    int tempoLimiteSegundos = 60;
};

struct AnexoEmail {
    QString nomeArquivo;  // the name the recipient sees (no folder)
    QByteArray conteudo;
};

struct MensagemEmail {
    QString remetente;  // From address
    QString nomeRemetente;
    // Addresses; every one of them receives the message. To and Cc are headers; Bcc is never
    // written in the message, only given to the server as a recipient.
    QStringList para, cc, cco;
    QString assunto;
    QString corpoHtml;
    // Before the HTML part, an empty plain-text alternative (messages with attachments).
    bool alternativaTexto = false;
    QList<AnexoEmail> anexos;
};

struct ResultadoEnvio {
    bool enviado = false;
    QString erro;  // the client's or the server's reason when not sent
};

// Sends the message and answers whether the server took it for every recipient.
ResultadoEnvio EnviaSmtp(const ConfigSmtp& config, const MensagemEmail& mensagem);

// Whether the text is one mail address (local-part@domain, as RFC 5321 takes it in MAIL FROM and
// RCPT TO): a dot-atom before the at sign, host labels after it, nothing else. Angle brackets,
// blanks and parameters make it no address.
bool EnderecoEmailValido(const QString& endereco);

// A header value in RFC 2047 form when it holds anything but printable ASCII.
QByteArray CodificaCabecalho(const QString& texto);

}  // namespace korv::net

namespace korv::net {

// The SMTP settings of programs without a workstation (the queue sender): KORVELTA_SMTP_SERVIDOR,
// KORVELTA_SMTP_PORTA, KORVELTA_SMTP_USUARIO, KORVELTA_SMTP_SENHA, KORVELTA_SMTP_CERTIFICADOS.
ConfigSmtp ConfigSmtpDoAmbiente();

}  // namespace korv::net
