#pragma once

// The occurrence file of the customer Scopus, written record by record in the PROCEDA OCOREN
// layout (database/edi/PROCEDA.md): header 000, document 340, carrier 341 and one 342 per NF
// occurrence of dbo.stored_view_oen_scopus. Every record is exactly its width: a text is cut to
// its field; an NF number that is not a number of at most eight digits skips its occurrence, which
// goes to the log. Windows-1252, lines ended by CR LF; a second run of the same day replaces the
// day's file.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace korv::db {
class Connection;
}

// The NF number of record 342: the number, or the part before a "/" (0 when that part is not a
// number); none when the number has no "/" and is not a number, or has more than eight digits.
std::optional<QString> NumeroNFOcoren(const QString& numeroNF);

struct TOcorrenciaScopus {
    QString cnpj, numeroNF, codOen;
    QVariant dpDhl;
    QDateTime momento;  // DATA_OEN and HORA_OEN
    QString texto;
    int numeroSeq = 0;
    QDateTime entrega;
    QString recebedor;
    int grupo = 0, nd = 0;
};

// What the incident's description procedure and the receiver of the note give.
struct TComplementoScopus {
    QString codigoOcorr;  // the code found in the register (empty when none)
    QVariant anotacoes;   // null when none
    bool temRecebedor = false;
    QVariant rg, identificacao;
};

bool EntregaScopus(const QString& codOen);  // 16 and 33
QString Registro000Ocoren(const QString& razao, const QString& destinatario, const QDateTime& agora,
                          const QString& nomeArquivo);
QString Registro340Ocoren(const QDateTime& agora, const QString& nomeArquivo);
QString Registro341Ocoren(const QString& cnpj, const QString& razao);
// Record 342 of the occurrence; none when its NF number skips it.
std::optional<QString> Registro342Scopus(const TOcorrenciaScopus& o, const TComplementoScopus& c);

struct TResultadoScopus {
    QString caminho;  // empty when there was no occurrence
    int ocorrencias = 0;
    QStringList log;  // the occurrences skipped
};

// Writes "KORVOCO" + ddmmyy + ".TXT" into `pasta` for the period (texts "yyyymmdd hh:mm:ss"),
// drawing the client's batch number first (STORED_OEN_SEQ, as the file of any other pattern).
TResultadoScopus GeraOcorenScopus(korv::db::Connection& conexao, const QString& cnpj, const QString& usuario,
                                  const QString& inicio, const QString& fim, const QString& pasta,
                                  const QDateTime& agora = QDateTime::currentDateTime());

// The body of the occurrence mails.
QString AvisoConfidencialidade();
