#pragma once

// COPY ... TO STDOUT of a select, reading every row: the floor a streamed export can reach.

#include <libpq-fe.h>

#include <QByteArray>

#include "platform/db/Connection.h"

inline qint64 CopiaParaSaida(korv::db::Connection& c, const QByteArray& select)
{
    PGresult* r = PQexec(c.handle(), "COPY (" + select + ") TO STDOUT");
    PQclear(r);
    qint64 bytes = 0;
    char* linha = nullptr;
    int n = 0;
    while ((n = PQgetCopyData(c.handle(), &linha, 0)) > 0) {
        bytes += n;
        PQfreemem(linha);
    }
    while ((r = PQgetResult(c.handle())))
        PQclear(r);
    return bytes;
}
