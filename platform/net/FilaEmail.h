#pragma once

// Delivery of the database mail queue (the rows that the program and the database write to
// dbo.tblsmtpmail, with their attachments): each mail is sent over SMTP and marked delivered,
// or its failed attempt is counted with the reason. A mail is locked while it is being sent,
// so several senders never deliver the same one. The To and Cc addresses are the message's
// headers; the Bcc ones are only given to the server as recipients.

#include <QString>
#include <QStringList>

#include "platform/net/Smtp.h"

namespace korv::db {
class Connection;
}

namespace korv::net {

struct ResumoFilaEmail {
    int enviadas = 0;
    int falhas = 0;
    QStringList erros;  // "seq: reason" of each failure
};

// Delivers up to `limite` mails of the queue (fewer when it empties), skipping those that
// failed `maxTentativas` times already.
ResumoFilaEmail EntregaFilaEmail(db::Connection& conexao, const ConfigSmtp& config, int maxTentativas = 5,
                                 int limite = 1000);

// The addresses of a queue record's recipient text ("a@x;b@y;" or with commas).
QStringList EnderecosDaFila(const QString& destinatarios);

}  // namespace korv::net
