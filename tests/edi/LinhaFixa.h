#pragma once

// A fixed-width record line: each pair puts its text at its column (from 1); the rest are blanks.
#include <QList>
#include <QString>
#include <utility>

namespace korvtest {

inline QString LinhaFixa(const QList<std::pair<int, QString>>& campos)
{
    QString linha;
    for (const auto& [coluna, texto] : campos) {
        if (linha.size() < coluna - 1 + texto.size())
            linha = linha.leftJustified(coluna - 1 + texto.size(), QLatin1Char(' '));
        linha.replace(coluna - 1, texto.size(), texto);
    }
    return linha;
}

}  // namespace korvtest
