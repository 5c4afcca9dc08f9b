#include "platform/db/DbError.h"

namespace korv::db {

DbError::DbError(Kind kind, const QString& message, const QString& sqlState)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_sqlState(sqlState)
{}

}  // namespace korv::db
