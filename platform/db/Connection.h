#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Param.h"
#include "platform/db/Value.h"

struct pg_conn;
struct pg_result;
class QSocketNotifier;

namespace korv::db {

// How to reach the database. Empty members fall back to libpq's environment (PGHOST, PGPORT,
// PGDATABASE, PGUSER, PGPASSWORD or ~/.pgpass); no secret lives in code.
struct ConnectionSettings {
    QString host;
    int port = 0;
    QString database;
    QString user;
    std::optional<QString> password;
    QString applicationName = QStringLiteral("korvelta");
    QString searchPath;          // e.g. "dbo, public" or "tarifario, dbo, public"
    int statementTimeoutMs = 0;  // the session default; 0 = none
    QString extraConnInfo;       // further libpq "key=value" settings, e.g. "dbname=x"
};

// A server result, freed when the last holder lets go.
using ResultPtr = std::shared_ptr<pg_result>;

// The server's description of a prepared statement: parameter and column types.
struct PreparedStatement {
    QByteArray name;
    std::vector<unsigned> paramTypes;
    ResultPtr description;
};

struct QByteArrayHasher {
    std::size_t operator()(const QByteArray& text) const { return qHash(text); }
};

// One database session for the whole life of the object (session temporary tables depend on
// it). It opens itself on first use; a lost connection throws DbError (ConnectionLost) and the
// next use opens a new session, which the session restorer (when set) prepares first.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(ConnectionSettings settings = {}, QObject* parent = nullptr);
    ~Connection() override;

    const ConnectionSettings& settings() const { return m_settings; }
    void setSettings(const ConnectionSettings& settings);  // closes the session first

    void open();
    void close();
    bool isOpen() const;
    // The libpq handle, opening the session when needed.
    pg_conn* handle();
    // Whether a session was opened and not closed since (it may still have been lost since).
    bool hasHandle() const { return m_conn != nullptr; }
    int backendPid();
    int serverVersion();

    // Statement timeout of this session, in milliseconds (0 = none); datasets with their own
    // command timeout change it around their statement.
    void setStatementTimeout(int milliseconds);
    int statementTimeout() const { return m_currentTimeoutMs; }

    // Runs a statement with `$n` or `:name` markers bound by position; returns rows affected.
    qint64 execute(const QString& sql, const QVariantList& values = {});
    // First column of the first row, or null when no row came back.
    Variant queryValue(const QString& sql, const QVariantList& values = {});
    // The raw result of a statement with `:name` markers bound by position.
    ResultPtr run(const QString& sql, const QVariantList& values = {});
    // Runs several statements without parameters in one round trip (set-up scripts).
    void executeScript(const QString& sql);
    // Sends a statement with `$n` markers bound by position and returns at once, for work that
    // only prepares the session (a warm-up) and whose answer nobody waits for: any error is
    // dropped, and so are its rows unless `takeRows` is given, which is handed the rows when they
    // are in (what it throws is dropped too). The next use of the connection first waits for it
    // to end. False when it was not sent: the session is inside a transaction.
    bool sendInBackground(const QString& sql, const QVariantList& values = {},
                          std::function<void(pg_result*)> takeRows = {});
    // Whether a statement sent by sendInBackground() is still running.
    bool busyInBackground() const { return m_background != nullptr; }
    // Waits for the statement sent by sendInBackground(), if any.
    void finishBackgroundWork();

    // Transactions. Prefer the Transaction guard.
    void begin();
    void commit();
    void rollback();
    bool inTransaction();

    // Server notices (RAISE NOTICE ...) of this session, e.g. the progress of long server work;
    // also emitted as the notice() signal.
    void setNoticeHandler(std::function<void(const QString& message)> handler);

    // Runs on a session opened to replace a lost one, before the statement that needed it: the
    // owner puts back what the lost session held (session tables and values). When it fails,
    // the new session is closed again and its error reaches the caller, so that nothing runs on
    // a session without that state; the next use tries again.
    void setSessionRestorer(std::function<void(Connection&)> restorer);

    // COPY ... FROM STDIN in text format: one row per list, null values as \N.
    qint64 copyIn(const QString& copyStatement, const std::vector<QVariantList>& rows);
    // The same for rows already written as COPY's text lines, each ended by a newline (values
    // separated by tabs, written by appendCopyText), for many rows of many values.
    qint64 copyInText(const QString& copyStatement, const QByteArray& lines);
    // Statements sent as one request, among them COPYs ... FROM STDIN, the n-th fed with
    // `streams[n]` (as copyInText). Outside a transaction the server runs them all as one: all of
    // them, or none. Answers one text per statement, in order: a query's first value (empty
    // without rows), else the rows its tag counts. Throws DbError for the first one that failed,
    // after which the server ran none of the rest. Each COPY waits for the server once: it counts
    // as one round trip.
    QStringList copyInTextAmong(const QString& statements, const QList<QByteArray>& streams);
    // Appends a value to a COPY text line, escaped; a null text is a null value.
    static void appendCopyText(QByteArray& line, const QString& value);
    // COPY ... TO STDOUT in text format: hands each row to `row` as it arrives, its bytes as the
    // server sends them (values escaped, separated by tabs, ended by a newline); answers the row
    // count. What `row` throws reaches the caller once the rest was read (and not handed): the
    // session stays usable.
    qint64 copyOut(const QString& copyStatement, const std::function<void(const char* row, int length)>& row);
    // One value of a COPY text row as it stood before its escapes (the row's newline left off).
    static QByteArray copyTextValue(const char* text, int length);

    // Low level, for Dataset and StoredProc: statements prepared once per session and text.
    const PreparedStatement& prepare(const QByteArray& sql);
    // Where a caller that runs the same text again and again last found its statement: the next
    // prepare() of that text (the same shared bytes) is answered without hashing the text. Valid
    // while the session keeps its statements.
    struct StatementHint {
        QByteArray sql;
        const PreparedStatement* statement = nullptr;
        quint64 generation = 0;
    };
    const PreparedStatement& prepare(const QByteArray& sql, StatementHint& hint);
    // Runs a statement prepare() has just handed out: the session it checked is used as it is.
    ResultPtr execPrepared(const PreparedStatement& statement, const std::vector<QByteArray>& values,
                           const std::vector<bool>& nulls, const std::vector<int>& formats);
    ResultPtr exec(const QByteArray& sql);
    // Several prepared statements sent together and answered in one round trip (pipeline mode),
    // in order. The results are not checked: check() each in order; after a failure the server
    // skipped the rest, and their results say so (aborted).
    struct PreparedCall {
        const PreparedStatement* statement;
        const std::vector<QByteArray>* values;
        const std::vector<bool>* nulls;
    };
    std::vector<ResultPtr> execPreparedTogether(const std::vector<PreparedCall>& calls);
    // Throws DbError for a failed result (and for a lost connection).
    void check(const ResultPtr& result, const QByteArray& sql);
    // The rows a statement affected or returned, as its command tag counts them (0 when it counts
    // none).
    static qint64 affectedRows(pg_result* result);

    // Per-session cache of facts read from the catalogue (stored-procedure parameter lists,
    // table keys), kept as long as the session lives.
    template <class T>
    std::shared_ptr<T> cached(const QString& key)
    {
        auto it = m_catalogueCache.constFind(key);
        return it == m_catalogueCache.constEnd() ? nullptr : std::static_pointer_cast<T>(*it);
    }
    void putCached(const QString& key, std::shared_ptr<void> value) { m_catalogueCache.insert(key, value); }

    // Changes whenever a new session is opened: what was cached from the catalogue of an earlier
    // one (see cached()) is gone then.
    quint64 sessionNumber() const { return m_sessionNumber; }

    // Requests sent to the server and answered by it (statements, prepares), since the object
    // was made: what performance checks count.
    quint64 roundTrips() const { return m_roundTrips; }

signals:
    void notice(const QString& message);
    void connectionLost(const QString& message);

private:
    void ensureOpen();
    void applySessionSettings();
    void restoreSession();
    [[noreturn]] void throwConnectionError(const QString& what);
    void deliverNotice(const QString& message);
    void collectBackgroundWork(bool wait);
    // The handle for a new statement. A statement still running on the session (a COPY being
    // fed from an event loop) refuses it: libpq would end that COPY with an error and abort its
    // transaction.
    pg_conn* freeHandle();
    // Ends a COPY whose rows were sent (or not, when `failed`) and answers its row count.
    qint64 endCopy(pg_conn* conn, bool failed, const QByteArray& sql);
    friend void noticeReceiver(void* self, const pg_result* result);

    ConnectionSettings m_settings;
    pg_conn* m_conn = nullptr;
    int m_currentTimeoutMs = 0;
    int m_nextStatementId = 0;
    std::function<void(const QString&)> m_noticeHandler;
    std::function<void(Connection&)> m_sessionRestorer;
    bool m_sessionLost = false;
    quint64 m_roundTrips = 0;
    quint64 m_sessionNumber = 0;
    QSocketNotifier* m_background = nullptr;  // watches the answer of sendInBackground()
    std::function<void(pg_result*)> m_backgroundRows;
    // A node map: a statement stays where it is until the list is emptied, which changes
    // m_statementsGeneration (the hints' check).
    std::unordered_map<QByteArray, PreparedStatement, QByteArrayHasher> m_statements;
    quint64 m_statementsGeneration = 0;
    QHash<QString, std::shared_ptr<void>> m_catalogueCache;
};

// Scoped transaction: begins on construction, rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Connection& m_connection;
    bool m_done = false;
};

// Scoped savepoint inside the session's transaction: release() keeps what was done after it;
// otherwise, on destruction or rollback(), the transaction goes back to it, so that a statement
// that failed after it leaves the transaction usable. `name` is a constant of the caller's.
class Savepoint {
public:
    Savepoint(Connection& connection, const char* name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();
    void rollback();

private:
    Connection& m_connection;
    QByteArray m_name;
    bool m_done = false;
};

// What must be done whole: the session's own transaction when none is open, else a savepoint of
// the caller's transaction. commit() keeps it; leaving the scope otherwise undoes it.
class TransactionOrSavepoint {
public:
    TransactionOrSavepoint(Connection& connection, const char* savepointName);
    void commit();
    void rollback();

private:
    std::optional<Transaction> m_transaction;
    std::optional<Savepoint> m_savepoint;
};

}  // namespace korv::db
