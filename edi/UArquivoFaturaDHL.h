#pragma once

// DHL's invoice file (DOCCOB, records 000 to 355, upper case): for every invoice tied to a DHL
// pre-invoice whose closing period lies within two dates, or for one typed invoice with the
// depot, client, carrier, period, route and M3 the clerk typed. The file goes to the "DHLFAT"
// folder of the working folder under the next free "COB" name of the minute, whole or not at all.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace korv::db {
class Connection;
}

struct TPedidoFaturaDHL {
    bool preFatura = true;  // the pre-invoices of a closing period; else one invoice
    QDate inicio;           // pre-invoice mode
    QDate fim;
    QString fatura;  // invoice mode: the typed texts
    QString deposito;
    QString clienteDhl;
    QString transportadora;
    QString inicioFechamento;  // dd/mm/yyyy
    QString fimFechamento;
    QString roteiro;
    QString metro;
};

struct TResultadoFaturaDHL {
    QString arquivo;            // full path of the file written; empty when none was
    QString erro;               // why no file was written
    QStringList ndsSemNf;       // notes left out of the file, as the memo lists them
    bool fiscalPendente = false;  // some invoice has a note without a live fiscal document
};

class TArquivoFaturaDHL {
public:
    explicit TArquivoFaturaDHL(korv::db::Connection& conexao);

    // Steps done and steps in all. Set by the screen.
    std::function<void(int feitos, int total)> Progresso;
    // The moment the file's name and headers take (the clock unless a test fixes it).
    QDateTime agora;

    TResultadoFaturaDHL Gera(const TPedidoFaturaDHL& pedido);

private:
    korv::db::Connection& m_conexao;
};
