#pragma once

// Outgoing mail of the program. Almost every message goes to the database mail queue (a
// sender program delivers it); alerts and a few notices go straight to the SMTP server from a
// worker thread; a message can be handed to the desktop's mail program, or written as an
// unsent .eml file for the user to finish. Recipient lists of notices come from CONFIGEMAIL.
//
// Settings (Korvelta.ini, section "Mail"): "Host" (the SMTP server; when empty the system's
// server, KORVELTA_SMTP_SERVIDOR, is written back), "Porta" (587), "Usuario", "Senha" (read only
// while Korvelta.ini is readable by its owner alone; KORVELTA_SMTP_SENHA takes precedence),
// "Certificados" (the CA file the server's certificate must chain to), "Remetente" (the system
// sender address of queued mail).

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>

#include "platform/net/Smtp.h"

namespace korv::db {
class Connection;
}

// --- Settings ---------------------------------------------------------------------------------
// "Mail"/"Host", or the system's server written back into the settings when empty.
QString ServidorEmail();
// The SMTP client settings of this workstation for the server given (empty: ServidorEmail()).
korv::net::ConfigSmtp ConfigSmtpEstacao(const QString& servidor = {});
// The system sender address, sender of every queued mail.
QString RemetenteSistema();

// --- Routing ----------------------------------------------------------------------------------
// The main sender. Direct: the message goes to a TThreadIdSMTP (not awaited) or, while mail is
// disabled (EmailDesativado), to the queue. Otherwise it is queued; an empty To list queues
// nothing unless mail is disabled. Answers false when nothing was queued or started; queue
// errors reach the caller as exceptions; a direct send that fails is reported by its thread.
bool EnviaEmail(const QString& assunto, const QStringList& para, const QStringList& cc, bool direto,
                const QStringList& linhasCorpo, const QStringList& anexos = {});
// The same with single texts, each a one-item list.
bool EnviaEmailSimples(const QString& assunto, const QString& para, const QString& cc, bool direto,
                       const QString& corpo, const QString& anexo);
// Queues the message; answers the id of the queued mail.
int EnviaEmailListas(const QStringList& para, const QStringList& cc, const QStringList& cco,
                     const QStringList& anexos, const QString& corpo, const QString& assunto);
// To, Cc and Bcc as texts split at "," and ";"; a non-blank attachment path is one attachment.
int EnviaEmailTextos(const QString& para, const QString& cc, const QString& cco, const QString& anexo,
                     const QString& corpo, const QString& assunto);
// Writes the queue record and its attachments (the files' bytes) in one transaction (the
// caller's when one is open); answers the id of the queued mail. The recipient text is every
// address of To, Cc and Bcc, each followed by ";"; the three lists are also kept apart, so
// that the Bcc addresses reach the envelope only. An empty server means ServidorEmail().
int EnfileiraEmail(const QString& assunto, const QString& corpo, const QStringList& para,
                   const QString& servidor, const QStringList& anexos, const QStringList& cco = {},
                   const QStringList& cc = {});

struct DestinatariosEmail {
    QStringList para, cc, cco;
};
// EnfileiraEmail with the attachments already in memory (no file is read or written).
int EnfileiraEmailComAnexos(const QString& assunto, const QString& corpo, const DestinatariosEmail& destinatarios,
                            const QString& servidor, const QList<korv::net::AnexoEmail>& anexos);

// Sends one message straight to the SMTP server on a thread of its own, with a client of its
// own. Everything the thread needs is taken in PreparaEnvio, in the calling thread; the thread
// touches no global state and no widget. It ends with terminou(), received in the thread that
// listens (the interface thread), and deletes itself after that when autoLibera is set.
class TThreadIdSMTP : public QThread {
    Q_OBJECT
public:
    explicit TThreadIdSMTP(QObject* parent = nullptr);
    ~TThreadIdSMTP() override;
    void PreparaEnvio(const QString& assunto, const QStringList& para, const QStringList& linhasCorpo,
                      const QStringList& anexos, const QStringList& cc);
    const korv::net::ResultadoEnvio& resultado() const { return m_resultado; }
    // Running direct sends of this process; waits until none is left or the time is up.
    static bool AguardaEnvios(int milissegundos = 30000);
    static int EnviosEmCurso();

Q_SIGNALS:
    void terminou(bool enviado, const QString& erro);

protected:
    void run() override;

private:
    void EnviaSmtp();
    korv::net::ConfigSmtp m_config;
    korv::net::MensagemEmail m_mensagem;
    QStringList m_anexos;
    korv::net::ResultadoEnvio m_resultado;
    bool m_emCurso = false;  // counted among the running sends until run() ends
};

// At the program's end: waits for the direct sends still running, up to `milissegundos`, with a
// window that says so; when some are still running then, says that they may not have gone.
// Returns whether every send ended.
bool AguardaEnviosNaSaida(int milissegundos = 30000);


// --- Other ways out -------------------------------------------------------------------------
// Hands the message to the desktop's mail program (xdg-email), which sends it from the user's
// mailbox. To and Cc both blank: "É necessário informar o destinatário do e-mail!" and false.
bool EnviaEmailOutlook(const QString& para, const QString& cc, const QString& assunto, const QString& anexo,
                       const QString& corpo);
// Writes an unsent message "email" + yyyyMMddhhmmsszzz + ".eml" in the folder and answers its
// path (the desktop's mail program finishes it).
QString GravaEmailNaoEnviado(const QString& pasta, const QString& assunto, const QStringList& para,
                             const QStringList& cc, const QString& corpo);
// The alert's HTML body, one line each: title, message, the logged user and the time.
QStringList LinhasEmailAlerta(const QString& titulo, const QString& mensagem);
// The internal alert: an HTML notice with the user and the time, sent directly (through the
// worker thread), optionally with the zipped screenshot. A blank recipient sends nothing.
bool EnviaEmailAlerta(const QString& titulo, const QString& mensagem, const QString& destinatario,
                      bool comTela);

// --- Recipient lists ---------------------------------------------------------------------------
// The list of the first CONFIGEMAIL row of the key and section (in use), or with the key
// "VENDEDORXCLIENTE" the sellers' addresses of the client whose tax id is the section. With
// alias: alias + "|" + list. A separator other than "," replaces every ",".
void BuscaListaEmail(const QString& chave, const QString& secao, bool comAlias, QString& lista,
                     const QString& separador = QStringLiteral(","));
// The lists of several keys and sections at once, on `conexao`, as BuscaListaEmail finds each
// (without alias): (key, section) -> list, for those with a row in use.
QHash<QPair<QString, QString>, QString> BuscaListasEmail(korv::db::Connection& conexao, const QStringList& chaves,
                                                         const QStringList& secoes);

// The text without HTML tags (from "<" to the next ">") and without "&nbsp;" in any case.
QString RemoveTagsHtml(const QString& texto);
