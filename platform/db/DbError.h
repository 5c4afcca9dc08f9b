#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

namespace korv::db {

// Every failure of the data-access layer: server errors (with the server's SQLSTATE), a lost
// connection, and misuse such as a missing field or too few parameter values.
class DbError : public std::runtime_error {
public:
    enum class Kind { Server, ConnectionLost, FieldNotFound, ParameterCount, InvalidState, Usage };

    DbError(Kind kind, const QString& message, const QString& sqlState = {});

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    // Five-character SQLSTATE of a server error ("23505", "P0001" ...); empty otherwise.
    const QString& sqlState() const { return m_sqlState; }
    bool isConnectionLost() const { return m_kind == Kind::ConnectionLost; }

private:
    Kind m_kind;
    QString m_message;
    QString m_sqlState;
};

// The silent abort: stops the current action without any message. Before-event handlers of a
// dataset throw it to refuse an operation; the application error handler ignores it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

}  // namespace korv::db
