#pragma once

// The customer-service mail of an occurrence record, without a window: who a notification goes
// to, its text and subject, the reply, the copy of every mail kept in dbo.emailsac (body and
// attachments packed as zip archives in memory), the deletion of a copy, and the draining of the
// customer-service mailbox, where each reply is filed under the record its "SAC-" subject names.
//
// A received mail that cannot be filed (an unknown sigla aside, which files nothing) stays in the
// mailbox for the next drain and is reported; only what was filed, or what names no record, is
// deleted there.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>

namespace korv::db {
class Connection;
}
namespace korv::net {
class CaixaPop3;
struct ConfigPop3;
struct MensagemLida;
}  // namespace korv::net

// --- Texts ------------------------------------------------------------------------------------
// "Bom Dia" up to 12:00, "Boa Tarde" up to 18:00, "Boa Noite" after.
QString SaudacaoSac(const QTime& hora);
// The last run of the digits 0 to 9 in the text (empty when none).
QString UltimoNumero(const QString& texto);
// "SAC-" + sigla + "-" + number + " - " + suffix.
QString AssuntoSac(const QString& sigla, int numero, const QString& sufixo);

// A record a subject names behind one "SAC-": the three letters after it and the last number of
// the rest of the subject (`numero` 0 when it holds no digit).
struct RegistroDoAssunto {
    QString sigla;
    int numero = 0;
};
// Every "SAC-" of the subject, left to right.
QList<RegistroDoAssunto> RegistrosDoAssunto(const QString& assunto);

// The attachments' names inside their archive: a name shorter than 13 characters kept, a longer
// one as its first 6 characters + "~1." + the text after its first "."; a name already taken in
// the archive gets the next "~n" so that no attachment replaces another.
QStringList NomesAnexosSac(const QStringList& nomes);

// The prepared body of a reply: greeting, the original's header lines and its text quoted.
struct EmailSacLinha {
    int grupo = 0, numero = 0, seq = 0;
    QString de, para, cc, assunto, empresa, usuario, nomeArquivo;
    QDateTime data;
    QVariant texto;  // null when the mail kept no text
    QByteArray corpo, anexos;
};
QString CorpoRespostaSac(const EmailSacLinha& original, const QString& textoMostrado, const QTime& hora);

// What a received message stores: its addresses, date, priority, organization and the archives
// of its plain-text body and of its attachments.
struct EmailSacRecebido {
    QString de, para, cc, assunto, empresa;
    QDateTime data;
    int prioridade = 3;
    QVariant texto;  // the last plain-text part (trimmed); null when none
    QByteArray corpo, anexos;
    QString nomeArquivo;  // "Attachment" + stamp + ".zip"
};
EmailSacRecebido MontaEmailSacRecebido(const korv::net::MensagemLida& mensagem, const QDateTime& agora);

// What a notification is built from: the record's item and what the screen shows.
struct NotificacaoSac {
    QJsonObject item;           // romaneioitem of the record
    int grupoRegistro = 0, numeroRegistro = 0;
    QString siglaRegistro;      // sigla of the record's company group
    QString tipoTexto, grupoTexto, numeroDoc;  // the three document fields of the screen
    QString ocorrencia, solucao;
    QString notasFiscais;       // the NF numbers of the record
    double valorNotas = 0;      // their summed value
    QString assinatura;
    QTime hora;
    QString pagadorNome;
};
struct TextoNotificacao {
    QString corpo, assunto;
};

// --- With the database ------------------------------------------------------------------------
class TEmailSac {
public:
    explicit TEmailSac(korv::db::Connection& conexao);

    struct Destinatarios {
        QString para;      // each address followed by "; "
        QString vendedor;  // the payer's seller
        bool limpos = true;  // false when the duplicate removal failed (lists kept as built)
    };
    Destinatarios DestinatariosNotificacao(const QString& cnpjPagador, const QString& cnpjDest,
                                           const QString& cnpjRemDest);

    // The mailbox's address, the import alerts' address and the POP3 account of company group 1
    // (the password from KORVELTA_POP_SAC_SENHA, or [SAC] SENHA of an owner-only Korvelta.ini).
    QString EnderecoCaixaSac();
    QString EnderecoAlertaSac();
    korv::net::ConfigPop3 ConfigCaixaSac();

    QList<EmailSacLinha> Lista(int grupo, int numero);

    // The notification's text and subject.
    TextoNotificacao MontaNotificacao(const NotificacaoSac& n);

    // Keeps the copy of a mail sent from a record and queues the mail, in one transaction; the
    // row's line number.
    struct Envio {
        int grupo = 0, numero = 0;
        QString de, para, cc, cco, assunto, corpo, empresa, usuario;
        QStringList anexos;
        QDateTime momento;
    };
    int GravaEnviado(const Envio& envio);

    // Queues the deletion notice to the mailbox and deletes the copy, in one transaction.
    void Exclui(const EmailSacLinha& linha, const QString& usuario, const QDateTime& agora);

    // Files one received message under the records its subject names; the rows stored (0 when
    // the subject names no known company group). Throws when the subject names a record without
    // a number or the rows cannot be stored (nothing stored then).
    int Arquiva(const QByteArray& mensagem, const QDateTime& agora);

    // Drains the mailbox: a message without "SAC-" is deleted, one filed is deleted, one that
    // fails stays and its subject and error are answered. `andamento` (done, total) and `cancelar`
    // are read between messages. Throws when the mailbox cannot be reached.
    struct Falha {
        QString assunto, erro;
        QByteArray mensagem;
    };
    struct Recebimento {
        int mensagens = 0, arquivadas = 0, descartadas = 0;
        QList<Falha> falhas;
    };
    Recebimento Recebe(korv::net::CaixaPop3& caixa, const std::function<void(int, int)>& andamento = {},
                       const std::atomic_bool* cancelar = nullptr);

private:
    int CodigoGrupoSigla(const QString& sigla);
    korv::db::Connection& m_conexao;
    QString m_ultimaSigla;
    int m_ultimoGrupo = 0;
};
