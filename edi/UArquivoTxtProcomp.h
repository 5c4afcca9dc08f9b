#pragma once

// Procomp's invoice text file ("FT" + sequence + extension): one line of blank-separated tokens
// per invoiced dispatch note or per service invoice of a range of invoices of a company group,
// then a trailer. The group's file sequence, the invoices' file name and the file are kept
// together or not at all; the file then goes to Procomp's FTP server in ASCII mode and the
// billing desk's list gets a confirmation with the file attached. A failed upload is told and
// mailed to the error list, the file kept.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/net/Ftp.h"

namespace korv::db {
class Connection;
}

struct TPedidoTxtProcomp {
    QString fatura1;
    QString fatura2;
    QString grupo;
    bool servicos = false;  // "Fatura(s) de Serviços": the origin and destination typed
    QString origem = QStringLiteral("SAO PAULO");
    QString ufOrigem = QStringLiteral("SP");
    QString destino = QStringLiteral("SAO PAULO");
    QString ufDestino = QStringLiteral("SP");
};

struct TResultadoTxtProcomp {
    QString arquivo;       // full path of the file written; empty when none was
    QString erro;          // why the run stopped (empty when the file went and was announced)
    QString faturas;       // the invoice list of the run: each number followed by " - "
    int linhas = 0;        // data lines written
    bool enviado = false;  // uploaded
};

class TArquivoTxtProcomp {
public:
    explicit TArquivoTxtProcomp(korv::db::Connection& conexao);

    // The step the run is at, for the status bar. Set by the screen.
    std::function<void(const QString& texto)> Status;
    // The upload; by default the FTP transfer itself.
    std::function<korv::net::ResultadoFtp(const korv::net::ConfigFtp& config, const QString& arquivo)>
        EnviaFtp;
    // A direct mail with the file attached; by default EnviaEmail. False when it did not go.
    std::function<bool(const QString& assunto, const QStringList& para, const QStringList& corpo,
                       const QString& anexo)>
        EnviaEmail;
    // The moment of the trailer and the mail (the clock unless a test fixes it).
    QDateTime agora;

    TResultadoTxtProcomp Gera(const TPedidoTxtProcomp& pedido);

    // The FTP server of the run: the host of the return-file model of Procomp's tax-number root,
    // else the configured default ("host" or "host:port"), with the group's login.
    korv::net::ConfigFtp ConfigFtpGrupo(int grupo) const;

private:
    void status(const QString& texto) const;
    korv::db::Connection& m_conexao;
};
