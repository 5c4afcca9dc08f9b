#pragma once

// The DHL NOTFIS import run: each file of the customer turned into one dispatch note per 312
// block, with all of its NFs, the payer of its 317 and the values of its 319, plus the DHL data
// of every NF. A file is read and checked whole (shipper and payers registered, NFs already on a
// note, the airport codes of the cities) before anything of it is written; its notes then go
// through the batch save the NOTFIS import uses, every NF of a block gathered on its note.
//
// With the re-import option nothing is written: every NF of the files is set beside the note
// holding it in the session's comparison, kept under the run's web session for its spreadsheet.
//
// A refusal (a line that cannot be read, the shipper or a payer not registered, no number typed)
// ends the run: the file is not written, the files after it are not read, the notes of earlier
// files stay. No widgets: it speaks through TSaidaImportacaoNotfis.

#include <QString>
#include <QStringList>

#include "edi/UImportacaoNotfis.h"
#include "edi/ULeitorNotfisDHL.h"

class TImportacaoNotfisDHL {
public:
    TImportacaoNotfisDHL(korv::db::Connection& conexao, TOpcoesImportacaoNotfis opcoes,
                         TContextoImportacaoNotfis contexto, TSaidaImportacaoNotfis saida);

    // Imports the files in order; false when a refusal ended the run.
    bool Importa(const QStringList& arquivos);

    QString ProximoNumeroND() const { return m_numeroND; }
    int NotasGravadas() const { return m_notasGravadas; }

    // The 22 capital airport codes: a city served by one of them is a capital ("C").
    static bool SiglaEhCapital(const QString& sigla);

private:
    bool ImportaArquivo(const QString& caminho);
    void ComparaArquivo(const TArquivoDHL& lido);

    korv::db::Connection& m_conexao;
    TOpcoesImportacaoNotfis m_opcoes;
    TContextoImportacaoNotfis m_contexto;
    TSaidaImportacaoNotfis m_saida;
    QString m_sigla;
    QString m_numeroND;
    int m_notasGravadas = 0;
    int m_blocos = 0;  // numbers the run's blocks for the gathering of their NFs
};
