#pragma once

#include <QStringList>

namespace korv::db {

// A PostgreSQL text array literal of the values, each quoted, for a parameter cast to an array
// (`cast(:lista as varchar[])`): the values stay data, whatever they hold.
inline QString textArray(const QStringList& values)
{
    QStringList quoted;
    for (QString value : values)
        quoted << QLatin1Char('"') +
                      value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                      QLatin1Char('"');
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

}  // namespace korv::db
