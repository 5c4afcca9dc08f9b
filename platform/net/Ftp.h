#pragma once

// Uploads of outgoing files to an FTP server: log-in, the folders changed into one by one (none
// created), the file stored under its bare name, passive mode unless the server asks for active
// mode, binary unless it asks for ASCII transfers. The password goes to the server
// only; it is never part of an address or a message.

#include <QString>
#include <QStringList>

namespace korv::net {

struct ConfigFtp {
    QString servidor;
    int porta = 21;
    QString usuario;
    QString senha;
    int tempoConexaoSegundos = 20;
    // A transfer that moves no byte for this long is dropped.
    int tempoParadaSegundos = 60;
    // Active mode: the server connects back to this machine for the data (PORT/EPRT).
    bool ativo = false;
    // ASCII transfers (TYPE A) instead of binary (TYPE I).
    bool ascii = false;
};

struct ResultadoFtp {
    bool ok = false;
    QString erro;  // why it failed, in Portuguese (empty on success)
    QString sistema;    // the server's own description (its answer to SYST), when it gave one
    qint64 bytes = 0;   // bytes sent
    qint64 milissegundos = 0;  // time of the transfer
};

// Stores `arquivoLocal` as its bare file name in the folder reached by changing into each of
// `pastas` from the log-in folder. Never throws.
ResultadoFtp EnviaArquivoFtp(const ConfigFtp& config, const QStringList& pastas, const QString& arquivoLocal);

}  // namespace korv::net
