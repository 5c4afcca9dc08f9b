/*
 * Turns libpq's version number into text: 170004 becomes "17.4".
 */
#include "platform/db/DbVersion.h"

#include <libpq-fe.h>

namespace korv::db {

QString clientLibraryVersion()
{
    const int v = PQlibVersion();
    return QStringLiteral("%1.%2").arg(v / 10000).arg(v % 10000);
}

}  // namespace korv::db
