#pragma once

#include <QString>
#include <QStringList>

// The pricing functions the calculation's steps call by name (their parameter lists read from the
// catalogue): the server's warm-up has the session describe them beforehand.
inline const QString ProcCalculaGeneralidadeND = QStringLiteral("STORED_CALCULA_GENERALIDADE");
inline const QString ProcCalculaTarifaND = QStringLiteral("STORED_CALCULA_TARIFA_ND");

inline QStringList ProcedimentosCalculoND()
{
    return {ProcCalculaGeneralidadeND, ProcCalculaTarifaND};
}
