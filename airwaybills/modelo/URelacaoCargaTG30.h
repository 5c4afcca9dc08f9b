#pragma once

// The cargo list (TG-30) of one airline: the waybills gathered by number or by period, in the
// order gathered, and the report of them. Widget-free: the screen shows the list and the filters.

#include <QDate>
#include <QString>
#include <QStringList>

#include "FuncaoGlobal/URelatorio.h"

namespace korv::db {
class Connection;
}

struct FiltroRelacaoCarga {
    QString transportadora;
    QDate inicio, fim;                  // the period; invalid when not typed
    QString origem, destino;            // "TODAS" (or empty): no condition
    bool naoRetirados = false, semVoo = false;
    bool periodo() const { return inicio.isValid() && fim.isValid(); }
};

class TListaRelacaoCarga {
public:
    const QStringList& awbs() const { return m_awbs; }
    bool vazia() const { return m_awbs.isEmpty(); }
    // Appends the number unless an equal text is there already.
    void adiciona(const QString& awb);
    // Appends the waybills of the filter's period (numbers already listed included), by issue;
    // answers how many.
    int adicionaPeriodo(korv::db::Connection& conexao, const FiltroRelacaoCarga& filtro);
    // Removes the items at those positions.
    void remove(QList<int> posicoes);
    void limpa() { m_awbs.clear(); }
    // The report of the gathered waybills (three copies to the printer).
    PedidoRelatorio relatorio(const FiltroRelacaoCarga& filtro, bool valorDeclarado, const QString& preparado) const;

private:
    QStringList m_awbs;
};

// Whether the waybill exists for the carrier (STORED_FK_Awb).
bool AwbExiste(korv::db::Connection& conexao, const QString& awb, const QString& transportadora);
