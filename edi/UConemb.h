#pragma once

// CONEMB files: the lines come whole from the database (dbo.stored_conemb and its kin, laid out
// in database/edi/PROCEDA.md); the program picks the procedure, names the file and writes each
// line. The run's history row and the file are one unit: without rows, or when the file cannot
// be completed, nothing is written and no CONEMB number is used.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace korv::db {
class Connection;
}

enum class TipoCONEMB {
    Padrao,     // the CONEMB screen
    DhlOtmFfm,  // the CONEMB screen with "DHL OTM/FFM"
    Ocorrencia  // after an occurrence file, for its shipper and period
};

struct TArquivoCONEMB {
    QString caminho;  // empty when the procedure found no document
    int linhas = 0;
    QStringList log;  // the documents left out, one "group-note comment" line each
};

// Receives the number of lines written and the total, while writing.
using ProgressoCONEMB = std::function<void(int escritas, int total)>;

TArquivoCONEMB GeraArquivoCONEMB(korv::db::Connection& conexao, TipoCONEMB tipo, int grupoEmpresa,
                                 const QString& cnpj, const QDateTime& inicio, const QDateTime& fim,
                                 const QString& usuario, const ProgressoCONEMB& progresso = {},
                                 const QDateTime& agora = QDateTime::currentDateTime());

// The session's log of the documents a CONEMB could not write (lob_conemb): emptied before a run,
// read after it as "group-note comment" lines.
void IniciaLogConemb(korv::db::Connection& conexao);
inline const QString kTituloLogConemb = QStringLiteral("Log de Erros na geração de arquivo CONEMB");
QStringList LogConemb(korv::db::Connection& conexao);
