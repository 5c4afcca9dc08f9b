#pragma once

// The NOTFIS files for a carrier: the NFs of the notes on one air waybill, on the carrier's
// waybills of a period, or on the waybills the clerk picks from its recent requisitions (with the
// volumes shipped when they differ from the notes'), written as "COT" + stamp + ".TXT" in the
// folder "NOTFIS/" + ddmmyyyyhhnn of the working folder. The picks belong to this object alone
// (its own key in tempdb.auxawb) and are dropped with it.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korv::db {
class Connection;
}

class TExportacaoNotfisAWB {
public:
    explicit TExportacaoNotfisAWB(korv::db::Connection& conexao);
    ~TExportacaoNotfisAWB();
    TExportacaoNotfisAWB(const TExportacaoNotfisAWB&) = delete;
    TExportacaoNotfisAWB& operator=(const TExportacaoNotfisAWB&) = delete;

    // The key of the picks in tempdb.auxawb.
    const QString& Selecao() const { return m_selecao; }
    // Picks every note of the carrier's waybill; `volumes` is the count shipped, -1 when none.
    void Adiciona(const QString& transportadora, const QString& awb, int volumes);
    void Remove(const QString& transportadora, const QString& awb);
    void Limpa();

    // The moment that names folder and file (the clock unless a test fixes it).
    QDateTime agora;

    // The file of the waybill `awb` (or, without one, of the period typed dd/mm/yyyy), or with
    // `daSelecao` of the picks, which are then dropped. The path written, empty when there was
    // no NF; a file of that name is never replaced (EArquivoExistente).
    QString Gera(const QString& awb, const QString& transportadora, const QString& inicio, const QString& fim,
                 int grupo, const QString& usuario, bool daSelecao);

private:
    korv::db::Connection& m_conexao;
    QString m_selecao;
};

// The Simpress files of a client and period: its OCOREN (customer model "SIMPRESS") or its
// NOTFIS, "OCOREN" or "NOT" + ddmmyyyyhhnnss + ".TXT" in the folder "OCOREN/" or "NOTFIS/" + the
// same stamp. The path written is empty when the procedure gave no line (no folder is made); the
// log holds the occurrences the OCOREN could not tell.
enum class TipoArquivoSimpress { Ocoren, Notfis };
struct TArquivoSimpress {
    QString caminho;
    QStringList log;
};
TArquivoSimpress GeraArquivoSimpress(korv::db::Connection& conexao, TipoArquivoSimpress tipo, int grupo, const QString& cnpj,
                            const QDate& inicio, const QDate& fim, const QString& usuario, bool messenger,
                            const QDateTime& agora = QDateTime::currentDateTime());
