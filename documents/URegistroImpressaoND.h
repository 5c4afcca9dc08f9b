#pragma once

// The print record of a dispatch note: its row of VIEW_RELATORIO_NOTA_DESPACHO and every text
// the printed forms derive from other tables (dbo.textos_impressao_nd), read in one call.

#include "platform/db/Currency.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

namespace korv::db {
class Connection;
}

class RegistroImpressaoND {
public:
    // Columns by name, compared without regard to case.
    void define(const QString& coluna, const QVariant& valor) { m_colunas.insert(coluna.toLower(), valor); }
    QVariant valor(const QString& coluna) const { return m_colunas.value(coluna.toLower()); }
    bool nulo(const QString& coluna) const;
    // The column as text ("" when null), as it comes from the database.
    QString texto(const QString& coluna) const;
    korv::db::Currency quantia(const QString& coluna) const;
    int inteiro(const QString& coluna) const;
    QDateTime data(const QString& coluna) const;
    bool vazio() const { return m_colunas.isEmpty(); }

private:
    QHash<QString, QVariant> m_colunas;
};

// The record of the ND; empty when it does not exist.
RegistroImpressaoND LeRegistroImpressaoND(korv::db::Connection& conexao, int grupo, int numero);
