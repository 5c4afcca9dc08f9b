#pragma once

// An invoice checked against DHL's pre-invoice of a closing period: with an invoice number whose
// net total equals the pre-invoice's freight, the invoice is tied to it (an invoice already tied
// may be untied); otherwise the pre-invoices' dispatch notes are handed over for an invoice to be
// made of them on the unbilled-ND screen. Widget-free: the screen wires the hooks.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace korv::db {
class Connection;
}

// The dispatch notes of one pre-invoice of the period, in the report's order.
struct TNdsPreFaturaDHL {
    int preFatura = 0;
    QList<int> nds;
};

struct TTelaVinculoPreFaturaDHL {
    std::function<void(const QString& texto)> informacao;
    std::function<void(const QString& texto)> aviso;
    std::function<void(const QString& texto)> erro;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
    // The dispatch notes to invoice, company group 1, every pre-invoice of the period in turn.
    std::function<void(const QList<TNdsPreFaturaDHL>& nds)> entregaNds;
};

enum class TDesfechoVinculoDHL { Recusado, Atrelada, Cancelado, NdsEntregues };

class TVinculoPreFaturaDHL {
public:
    explicit TVinculoPreFaturaDHL(korv::db::Connection& conexao);

    TTelaVinculoPreFaturaDHL Tela;

    // The run of the screen's OK: the period's dates and the invoice typed (both texts may stay
    // empty for the hand-over alone).
    TDesfechoVinculoDHL Executa(const QDate& inicio, const QDate& fim, const QString& grupo,
                                const QString& fatura);

    // The period's pre-invoices and their dispatch notes, each pair once, in the report's order.
    QList<TNdsPreFaturaDHL> NdsDoPeriodo(const QDate& inicio, const QDate& fim) const;

private:
    // Step of an invoice typed: Recusado or Cancelado stop, Atrelada ends, NdsEntregues goes on.
    TDesfechoVinculoDHL confereFatura(const QDate& inicio, const QDate& fim, int grupo, int fatura,
                                      int preFatura);
    void informa(const QString& texto) const;

    korv::db::Connection& m_conexao;
};
