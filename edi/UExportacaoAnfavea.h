#pragma once

// The car-maker's ANFAVEA transport-document files: the dispatch notes of a period chosen by a
// party's tax-id root, or one note, each written as "COT" + its sequence + ".TXT" in a folder of
// the run ("ANFAVEA" + ddmmyyyyhhnn) under the working folder, and uploaded to the customer's
// server when asked. The database chooses the notes, refuses those that get no file (the log)
// and gives every line in one call.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace korv::db {
class Connection;
}

struct TFiltroAnfavea {
    bool periodo = false;
    QDate inicio;
    QDate fim;
    QString cnpjRemetente, nomeRemetente;
    QString cnpjDestinatario, nomeDestinatario;
    QString cnpjPagador;
    int grupo = 0;  // the one note (0 when none)
    int nd = 0;
};

// The selections whose conditions the filter meets, in their order: "REMETENTE", "DESTINATARIO",
// "PAGADOR", "AMBOS" (sender and recipient), "ND".
QStringList SelecoesAnfavea(const TFiltroAnfavea& filtro);

struct TResultadoAnfavea {
    int notas = 0;         // notes the selections chose
    QString pasta;         // the run's folder (empty when no file was written)
    QStringList arquivos;  // full paths written
    QStringList log;       // the notes without a file and the failed uploads
    QStringList enviados;  // bare names uploaded
};

class TExportacaoAnfavea {
public:
    explicit TExportacaoAnfavea(korv::db::Connection& conexao);

    // Uploads one file to the customer; the error text when it failed. Set by the screen.
    std::function<QString(const QString& arquivo)> Envia;
    // Files written so far and in all. Set by the screen.
    std::function<void(int feitos, int total)> Progresso;
    // The moment that names the folder (the clock unless a test fixes it).
    QDateTime agora;

    TResultadoAnfavea Gera(const TFiltroAnfavea& filtro, bool enviar, const QString& usuario);

private:
    korv::db::Connection& m_conexao;
};
