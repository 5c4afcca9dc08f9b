#pragma once

// Mail messages as files: writing an unsent message for the desktop's mail program to finish,
// and reading a message (a received one, a stored .eml) into its decoded parts.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace korv::net {

// An unsent message (header "X-Unsent: 1"): the recipients, the subject, an RFC 5322 date of
// the moment given with its own time zone, and two alternatives, the plain text and the HTML
// body, each in UTF-8 quoted-printable.
QByteArray MontaEmlNaoEnviado(const QStringList& para, const QStringList& cc, const QString& assunto,
                              const QString& textoSimples, const QString& corpoHtml,
                              const QDateTime& momento);

struct ParteLida {
    QString tipo;         // "text/html", "application/octet-stream" ...
    QString tipoDoGrupo;  // the multipart that holds it ("multipart/alternative"), empty at the top
    QString nomeArquivo;  // an attachment's name
    QByteArray conteudo;  // decoded bytes (a text part: its text in UTF-8)
};

struct MensagemLida {
    bool valida = false;
    QString de, assunto;
    QStringList para, cc;  // addresses only
    QDateTime data;        // invalid when the header is missing or malformed
    QString tipo;          // content type of the whole message
    QList<ParteLida> partes;  // the leaf parts, depth first
    QString cabecalho(const QString& nome) const;
    QList<QPair<QString, QString>> cabecalhos;
};

// Reads a message; `valida` is false when it cannot be parsed.
MensagemLida LeMensagemMime(const QByteArray& bytes);

}  // namespace korv::net
