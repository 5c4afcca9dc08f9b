#pragma once

#include <QString>

namespace korv::db {

// The libpq client library version, as "major.minor".
QString clientLibraryVersion();

}  // namespace korv::db
