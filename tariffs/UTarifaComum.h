#pragma once

// What the tariff screens share: the rights' level-2 name, the reason type of tariff changes,
// the format of the validity dates they key rows by, and a typed number as a bound value.

#include <QString>
#include <QVariant>

inline const QString kNivel2 = QStringLiteral("Tarifa");
inline constexpr int kTipoMotivoTarifa = 5;
inline const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// The number typed, or null when the text is not a whole number.
inline QVariant inteiroOuNulo(const QString& texto)
{
    bool ok = false;
    const int valor = texto.toInt(&ok);
    return ok ? QVariant(valor) : QVariant();
}
