#pragma once

// The car-maker's invoice files: for one customer invoice, its DOCCOB ("KV1DOC" + sequence) with
// the records of the car-maker's layout and its CONEMB ("KV1CON" + sequence), each named by a
// sequence the database draws and records per file, written into the invoice's folder under the
// working folder.

#include <QDateTime>
#include <QString>
#include <functional>

namespace korv::db {
class Connection;
}

struct TResultadoFaturaToyota {
    QString pasta;   // the invoice's folder (empty when the run was refused)
    QString doccob;  // full paths of the files written (empty when none)
    QString conemb;
};

class TArquivoFaturaToyota {
public:
    explicit TArquivoFaturaToyota(korv::db::Connection& conexao);

    // Lines written so far and lines in all, while a file is written. Set by the screen.
    std::function<void(int feitas, int total)> Progresso;
    // The moment the headers take (the clock unless a test fixes it).
    QDateTime agora;

    // The run for the invoice of the company group. An invoice that is not a number, that does not
    // exist or bills no NF is refused with a message, and no sequence is drawn.
    TResultadoFaturaToyota Gera(int grupo, const QString& fatura, const QString& usuario);

private:
    QString Sequencia(const QString& usuario, const QString& comentario);

    korv::db::Connection& m_conexao;
};
