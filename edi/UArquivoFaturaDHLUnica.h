#pragma once

// DHL's single-invoice file: one invoice of company group 1 for DHL's client PROCOMP at the depot
// CDJAG, as a DOCCOB file (the shared headers and trailer around this writer's own charge,
// transport-document and NF records, upper case) in the invoice's own folder under "DHLFAT",
// which then holds that file alone. Written whole or not at all.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace korv::db {
class Connection;
}

struct TPedidoFaturaDHLUnica {
    QString fatura;          // the invoice number typed
    QString modalidade;      // one character
    QString transportadora;  // carrier code, three characters
    QString inicio;          // closing period, "ddmm" each
    QString fim;
};

class TArquivoFaturaDHLUnica {
public:
    explicit TArquivoFaturaDHLUnica(korv::db::Connection& conexao);

    // Dispatch notes written and notes in all. Set by the screen.
    std::function<void(int feitos, int total)> Progresso;
    // The moment of the file's name and headers, and the "today" the closing year is taken from
    // (the clock unless a test fixes it).
    QDateTime agora;

    // The full path of the file written; throws EErroCampoEDI (or the database's error) with the
    // refusal, leaving the folder as it was.
    QString Gera(const TPedidoFaturaDHLUnica& pedido);

    // The closing day "ddmm" with its year: the current year, or the one before when the period's
    // end in the current year would lie after `hoje` (the start goes a year further back when it
    // falls after the end). Throws EErroCampoEDI for a day that is no date.
    static QString DataFechamento(const QString& ddmm, const QString& ddmmFim, const QDate& hoje);

private:
    korv::db::Connection& m_conexao;
};
