#pragma once
// The filters of the per-client invoicing report (Fatura_Cliente and Fatura_Cliente_obs), as the
// bound parameters of its query. A filter left unset selects every row.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

struct FiltroFaturaCliente {
    std::optional<int> primeira, ultima;  // invoice number range
    QString porData;                      // "E" issue date, "V" due date; empty: no period
    QDate inicio, fim;                    // whole days
    QString raizCnpj;                     // first 8 characters of the payer's tax id
    QList<int> faturas;                   // only these invoice numbers

    QList<QPair<QString, QVariant>> parametros() const;
};
