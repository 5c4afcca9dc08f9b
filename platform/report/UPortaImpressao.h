#pragma once

// Where printer text and labels go: a print queue of the print service (raw, through `lp`,
// awaited and its exit status checked), or a file or device. Shared by every writer of printer
// text (dispatch notes, labels, transport documents).
//
// The port names kept in the settings and the users' records are read this way:
//   - "C:\LPT1" (the old default) and "LPT1" go to the default queue;
//   - a name made of letters, digits, "-" and "_" names a queue; "\\server\queue" names the queue
//     after the last "\";
//   - anything else is a file or device path; a path containing ".txt" is a spool file made
//     unique per job: ".txt" becomes the date and time "yymmddhhmmsszzz" followed by ".txt"
//     (a second job within the same millisecond gets "-2" before ".txt", and so on: a spool
//     file is never overwritten);
//   - a path under /dev is a device: written only when it exists and is a character device.

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct DestinoImpressao {
    enum class Tipo { FilaPadrao, Fila, Arquivo };
    Tipo tipo = Tipo::Arquivo;
    QString nome;  // the queue or the file
    bool porTrabalho = false;  // a spool file of its own for this job
};

// How a port is read (`agora` stamps a ".txt" spool file).
DestinoImpressao DestinoDaPorta(const QString& porta, const QDateTime& agora = QDateTime::currentDateTime());

struct ResultadoImpressao {
    bool ok = false;
    QString erro;          // why it failed
    QString destino;       // the queue, device or file written
    bool arquivo = false;  // written to a plain file (not a queue or device)
};

// Writes the job to the port (a plain file is created or overwritten; a spool file is new).
ResultadoImpressao EscrevePorta(const QString& porta, const QByteArray& bytes,
                                const QDateTime& agora = QDateTime::currentDateTime());

// What the clerk is told of a job: why it failed and where it was to go, or the file it was
// written to; empty for a job a queue or device took.
QString DescreveImpressao(const ResultadoImpressao& resultado);
