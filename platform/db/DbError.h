#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

struct pg_result;

namespace korv::db {

// What the server tells about a failed statement besides its message: the objects involved
// (empty when the error does not concern one) and its detail text.
struct ServerDiagnostics {
    QString detail;
    QString hint;
    QString context;
    QString schema;
    QString table;
    QString column;
    QString dataType;
    QString constraint;

    static ServerDiagnostics fromResult(const pg_result* result);
};

// How users know a table, a column or a constraint (for example by the object's comment in the
// database). An empty answer leaves the caption made from the database's own name (columnCaption:
// "sig_uf" is "Sigla UF"); constraints are then not named.
enum class DbObjectKind { Table, Column, Constraint };
using DbObjectNamer = std::function<QString(DbObjectKind kind, const QString& schema, const QString& table,
                                            const QString& name)>;

// Every failure of the data-access layer: server errors (with the server's SQLSTATE), a lost
// connection, a value that its column cannot hold, and misuse such as a missing field or too
// few parameter values.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Server,
        ConnectionLost,
        FieldNotFound,
        ParameterCount,
        InvalidState,
        Usage,
        InvalidValue
    };

    DbError(Kind kind, const QString& message, const QString& sqlState = {},
            ServerDiagnostics diagnostics = {});

    Kind kind() const { return m_kind; }
    // The text as the server or the layer wrote it (the server's may be English): for the log.
    const QString& message() const { return m_message; }
    // Five-character SQLSTATE of a server error ("23505", "P0001" ...); empty otherwise.
    const QString& sqlState() const { return m_sqlState; }
    const ServerDiagnostics& diagnostics() const { return m_diagnostics; }
    bool isConnectionLost() const { return m_kind == Kind::ConnectionLost; }

    // The field or parameter whose value caused the error, when the layer knows it (a text too
    // long for its column, a number out of range).
    const QString& valueName() const { return m_valueName; }
    void setValueName(const QString& name) { m_valueName = name; }

    // The text for the user, in Portuguese: constraint violations name the record and what it
    // conflicts with, values that do not fit name the field, a lost or refused connection says
    // so without the client library's detail. Texts raised by our own database functions and the
    // layer's own messages pass unchanged.
    // Without a namer, the one installed with setDefaultNamer() is asked.
    QString userMessage(const DbObjectNamer& namer = {}) const;
    // The namer of the program (one per process; set once at start-up).
    static void setDefaultNamer(DbObjectNamer namer);
    // The whole story for the log: SQLSTATE, message, detail, objects.
    QString logText() const;

private:
    Kind m_kind;
    QString m_message;
    QString m_sqlState;
    ServerDiagnostics m_diagnostics;
    QString m_valueName;
};

// A value refused by the layer (Kind::InvalidValue), told again with the name of the field or
// parameter it was meant for.
DbError namedValueError(const DbError& error, const QString& name);

// The silent abort: stops the current action without any message. Before-event handlers of a
// dataset throw it to refuse an operation; the application error handler ignores it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

}  // namespace korv::db
