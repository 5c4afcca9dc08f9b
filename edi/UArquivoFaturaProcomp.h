#pragma once

// The Procomp invoice files: for each invoice of a list, its DOCCOB ("doccob." + the customer's
// company code of the destination + ".kor." + sequence + ".txt") with the records of Procomp's
// layout, and the CONEMB of its transport documents under the same name with "conemb.", both in
// the invoice's folder under the working folder. The sequence follows the customer's PROCEDA runs.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace korv::db {
class Connection;
}

struct TResultadoFaturaProcomp {
    QStringList doccob;  // full paths of the files written, invoice by invoice
    QStringList conemb;
    bool concluida = false;  // every invoice of the list went through
};

class TArquivoFaturaProcomp {
public:
    explicit TArquivoFaturaProcomp(korv::db::Connection& conexao);

    // Lines written so far and lines in all, while a file is written. Set by the screen.
    std::function<void(int feitas, int total)> Progresso;
    // The invoice being processed, before its checks. Set by the screen (it shows the number).
    std::function<void(const QString& fatura)> FaturaAtual;
    // The moment the headers take (the clock unless a test fixes it).
    QDateTime agora;

    // The files of each invoice of the company group, in order. A refused invoice ends the run
    // with its message; the invoices before it keep their files.
    TResultadoFaturaProcomp Gera(int grupo, const QStringList& faturas, const QString& usuario);

private:
    bool GeraFatura(TResultadoFaturaProcomp& r, int grupo, const QString& faturaDigitada, const QString& usuario);

    korv::db::Connection& m_conexao;
};
