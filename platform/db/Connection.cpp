/*
 * Keeps one PostgreSQL session through libpq and turns its failures into DbError. Statements
 * normally get the session from freeHandle(), which takes in any background answer, reopens a
 * missing or lost session through ensureOpen() and refuses one whose command is still active;
 * check() then tells a good result from a server error or a lost connection. Closing drops the
 * prepared statements, the catalogue cache and the background callback together, since they belong
 * to the session, and a new generation number makes old hints miss. Reopening after a loss applies
 * the session settings first and runs the owner's restorer second, before the waiting statement
 * goes out. The guards at the end undo on scope exit what was not kept.
 */
#include "platform/db/Connection.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <utility>

#include <libpq-fe.h>

#include <QSocketNotifier>
#include <QVarLengthArray>

#include "platform/db/PgValue.h"

namespace korv::db {

namespace {

// Prepared statements are kept per session; a session that has run this many distinct texts
// starts over.
constexpr int MaxPreparedStatements = 2000;

// A number no list of statements of any connection had before: a hint taken on one connection
// never matches another's list.
quint64 newStatementsGeneration()
{
    // Shared by all connections and counted atomically, so connections on different threads get
    // different numbers. The first one handed out is 1, so a fresh hint's 0 matches no list.
    static std::atomic<quint64> last{0};
    return ++last;
}

// Quotes a value for libpq's "key=value" text. Backslashes are doubled before quotes are escaped;
// the other way round, the backslash put before a quote would itself be doubled. a'b\c becomes
// 'a\'b\\c'.
QString connInfoValue(const QString& value)
{
    QString escaped = value;
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("'"), QStringLiteral("\\'"));
    return QChar('\'') + escaped + QChar('\'');
}

QByteArray buildConnInfo(const ConnectionSettings& s)
{
    QStringList parts;
    // An empty value is left out rather than written as key='', so that libpq looks for its own
    // default. An empty password is left out the same way.
    auto add = [&parts](const char* key, const QString& value) {
        if (!value.isEmpty())
            parts << QString::fromLatin1(key) + QChar('=') + connInfoValue(value);
    };
    add("host", s.host);
    if (s.port > 0)
        add("port", QString::number(s.port));
    add("dbname", s.database);
    add("user", s.user);
    if (s.password)
        add("password", *s.password);
    add("application_name", s.applicationName);
    // Goes in as it is, without connInfoValue(): it already holds whole "key=value" pairs, and
    // quoting would turn them into a single value.
    if (!s.extraConnInfo.isEmpty())
        parts << s.extraConnInfo;
    return parts.join(QChar(' ')).toUtf8();
}

// libpq answers null for a field the result lacks, and for a null result; both become a null text
// here.
QString errorField(const PGresult* result, int code)
{
    const char* text = PQresultErrorField(result, code);
    return text ? QString::fromUtf8(text) : QString();
}

}  // namespace

// libpq calls this with the `this` that ensureOpen() registered, while it is reading from the
// server: a notice handler therefore runs in the middle of a libpq call.
void noticeReceiver(void* self, const pg_result* result)
{
    static_cast<Connection*>(self)->deliverNotice(errorField(result, PG_DIAG_MESSAGE_PRIMARY));
}

Connection::Connection(ConnectionSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_statementsGeneration(newStatementsGeneration())
{}

Connection::~Connection()
{
    close();
}

void Connection::setSettings(const ConnectionSettings& settings)
{
    // The next use connects with the new settings. A session closed on purpose is not marked lost,
    // so that opening does not by itself call for the restorer.
    close();
    m_settings = settings;
}

void Connection::open()
{
    ensureOpen();
}

void Connection::close()
{
    // The notifier goes before PQfinish(), which closes the socket it watches. A background
    // statement's callback is dropped here without being called.
    delete m_background;
    m_background = nullptr;
    m_backgroundRows = {};
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    // The server forgets prepared statements with their session. References that prepare() handed
    // out are dangling from here on, and the new generation keeps hints from following them.
    m_statements.clear();
    m_statementsGeneration = newStatementsGeneration();
    m_catalogueCache.clear();
    m_currentTimeoutMs = 0;
}

bool Connection::isOpen() const
{
    // Reads libpq's last known state without asking the server: a connection that broke while idle
    // still counts as open until something uses it.
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

pg_conn* Connection::handle()
{
    // Before ensureOpen(), because reading the background answer may be what reveals a lost
    // connection, which is then replaced at once.
    finishBackgroundWork();
    ensureOpen();
    return m_conn;
}

pg_conn* Connection::freeHandle()
{
    PGconn* conn = handle();
    // Active means that a command was sent and has not finished. An open transaction waiting
    // between statements is not active and passes.
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        throw DbError(DbError::Kind::InvalidState,
                      QStringLiteral("A conexão com o banco de dados está ocupada com uma operação em andamento "
                                     "(uma importação, por exemplo). Aguarde o seu término e tente de novo."),
                      QStringLiteral("55000"));
    return conn;
}

bool Connection::sendInBackground(const QString& sql, const QVariantList& values,
                                  std::function<void(pg_result*)> takeRows)
{
    PGconn* conn = freeHandle();
    // Errors of the background statement are dropped, and inside a transaction such an error would
    // leave the caller's transaction aborted with nobody told.
    if (PQtransactionStatus(conn) != PQTRANS_IDLE)
        return false;
    std::vector<QByteArray> texts;
    for (const QVariant& value : values)
        texts.push_back(value.toString().toUtf8());
    // The pointers lead into `texts`, which must live until the send call has copied them into the
    // request. A null pointer is how libpq takes an SQL null.
    std::vector<const char*> pointers;
    for (std::size_t i = 0; i < texts.size(); ++i)
        pointers.push_back(values[qsizetype(i)].isNull() ? nullptr : texts[i].constData());
    const QByteArray text = sql.toUtf8();
    ++m_roundTrips;
    if (PQsendQueryParams(conn, text.constData(), int(values.size()), nullptr, pointers.data(), nullptr, nullptr,
                          0) != 1)
        return false;
    // Set up only after the send succeeded, so that a refused one leaves neither a callback nor a
    // notifier behind.
    m_backgroundRows = std::move(takeRows);
    m_background = new QSocketNotifier(PQsocket(conn), QSocketNotifier::Read, this);
    connect(m_background, &QSocketNotifier::activated, this, [this] { collectBackgroundWork(false); });
    return true;
}

void Connection::finishBackgroundWork()
{
    collectBackgroundWork(true);
}

// Takes in what the server sent for the background statement; done once its last result is in
// (with `wait`, waiting for it). A lost connection ends it too: the next use reconnects.
void Connection::collectBackgroundWork(bool wait)
{
    if (!m_background)
        return;
    // The notifier fires as soon as some bytes arrive, perhaps before a whole result is in; then
    // the next activation tries again. When reading the socket fails, the code goes on to the
    // loop, which collects the error and ends.
    if (!wait && PQconsumeInput(m_conn) == 1 && PQisBusy(m_conn))
        return;
    // Results are read until libpq answers null, even after an error: only then does the session
    // accept another command.
    const auto takeRows = std::exchange(m_backgroundRows, {});
    while (PGresult* result = PQgetResult(m_conn)) {
        if (takeRows && PQresultStatus(result) == PGRES_TUPLES_OK) {
            // An exception must neither skip PQclear() nor escape into Qt's event loop, from where
            // the notifier may have called this.
            try {
                takeRows(result);
            } catch (...) {
            }
        }
        PQclear(result);
    }
    // This may be running inside the notifier's own signal, where deleting the sender at once
    // would be unsound: it is silenced now and deleted when control is back in the event loop.
    m_background->setEnabled(false);
    m_background->deleteLater();
    m_background = nullptr;
}

int Connection::backendPid()
{
    return PQbackendPID(handle());
}

int Connection::serverVersion()
{
    return PQserverVersion(handle());
}

void Connection::ensureOpen()
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return;
    // Only a handle that is present but broken means a loss. After a first use or a deliberate
    // close() there is no handle, and the flag keeps its value.
    if (m_conn)
        m_sessionLost = true;
    close();
    m_conn = PQconnectdb(buildConnInfo(m_settings).constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // PQconnectdb() hands back an object even when it fails: the message is copied out of it
        // before PQfinish() frees it.
        const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw DbError(DbError::Kind::ConnectionLost,
                      QStringLiteral("Não foi possível conectar ao banco de dados: %1").arg(message),
                      QStringLiteral("08001"));
    }
    ++m_sessionNumber;
    PQsetNoticeReceiver(m_conn, noticeReceiver, this);
    // The restorer may run statements through this same object: the handle is already in place and
    // in good state, so their own ensureOpen() returns at once instead of coming back here.
    applySessionSettings();
    restoreSession();
}

void Connection::setSessionRestorer(std::function<void(Connection&)> restorer)
{
    m_sessionRestorer = std::move(restorer);
}

// The lost mark is cleared only after the restorer succeeded. When it throws, close() removes the
// half-prepared session and the mark stays, so that the next opening runs the restorer again.
void Connection::restoreSession()
{
    if (!m_sessionLost)
        return;
    if (m_sessionRestorer) {
        try {
            m_sessionRestorer(*this);
        } catch (...) {
            close();
            throw;
        }
    }
    m_sessionLost = false;
}

void Connection::applySessionSettings()
{
    QStringList statements;
    if (!m_settings.searchPath.isEmpty()) {
        QStringList schemas;
        // Schemas are quoted one at a time: "dbo, public" is two names, and quoting the whole text
        // would make it one. Empty parts between commas are skipped.
        for (const QString& schema : m_settings.searchPath.split(QChar(','), Qt::SkipEmptyParts))
            schemas << pg::quoteIdentifier(schema.trimmed());
        statements << QStringLiteral("set search_path to %1").arg(schemas.join(QStringLiteral(", ")));
    }
    // Fixes the text form of dates for the session, whatever the server's or the role's default
    // is.
    statements << QStringLiteral("set datestyle to iso, ymd");
    statements << QStringLiteral("set statement_timeout to %1").arg(m_settings.statementTimeoutMs);
    m_currentTimeoutMs = m_settings.statementTimeoutMs;
    // Joined into one request, so that opening costs one round trip for all the settings. It runs
    // on m_conn directly, as ensureOpen() is still at work.
    const QByteArray sql = statements.join(QStringLiteral("; ")).toUtf8();
    ++m_roundTrips;
    check(ResultPtr(PQexec(m_conn, sql.constData()), PQclear), sql);
}

void Connection::setStatementTimeout(int milliseconds)
{
    // The handle is tested too, because close() leaves 0 in m_currentTimeoutMs. With a session
    // default of 30000, asking for 0 on a closed connection must still open it and send the
    // change.
    if (m_conn && milliseconds == m_currentTimeoutMs)
        return;
    // Opening sets the session's default timeout, so it comes first and the requested value
    // replaces it. A later reconnection goes back to the default.
    ensureOpen();
    const QByteArray sql = "set statement_timeout to " + QByteArray::number(milliseconds);
    check(exec(sql), sql);
    // Recorded after the server accepted it: had the statement failed, a repeated call would
    // otherwise be skipped as already done.
    m_currentTimeoutMs = milliseconds;
}

// The session is marked lost and closed before the signal goes out, so that directly connected
// slots already find it closed; the exception follows once they return.
void Connection::throwConnectionError(const QString& what)
{
    const QString message =
        QStringLiteral("A conexão com o banco de dados foi perdida: %1").arg(what.trimmed());
    m_sessionLost = true;
    close();
    emit connectionLost(message);
    throw DbError(DbError::Kind::ConnectionLost, message, QStringLiteral("08006"));
}

// A null result counts as a failure. COPY_IN and COPY_OUT count as success, since they only say
// that the server is ready for the rows or about to send them.
void Connection::check(const ResultPtr& result, const QByteArray& sql)
{
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN ||
        status == PGRES_COPY_OUT)
        return;
    // Tested before the server's message is read, so that a statement cut off by a broken
    // connection is reported as ConnectionLost and not as an error of its SQL.
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
        throwConnectionError(QString::fromUtf8(m_conn ? PQerrorMessage(m_conn) : ""));
    QString message = result ? errorField(result.get(), PG_DIAG_MESSAGE_PRIMARY)
                             : QString::fromUtf8(PQerrorMessage(m_conn));
    // Results that libpq makes itself carry no separate fields; their whole error text is used
    // then.
    if (message.isEmpty())
        message = QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed();
    Q_UNUSED(sql);
    throw DbError(DbError::Kind::Server, message,
                  result ? errorField(result.get(), PG_DIAG_SQLSTATE) : QString(),
                  ServerDiagnostics::fromResult(result.get()));
}

qint64 Connection::affectedRows(pg_result* result)
{
    // A query's tag is its row count after "SELECT ": read at once, without the library's search
    // through the tags that count rows.
    const char* tag = PQcmdStatus(result);
    // "SELECT 12" is read from its eighth character and gives 12; "INSERT 0 3" goes through
    // PQcmdTuples(), which answers "3"; "CREATE TABLE" yields an empty text, so the loop below
    // reads no digit and the count is 0.
    const char* count = std::strncmp(tag, "SELECT ", 7) == 0 ? tag + 7 : PQcmdTuples(result);
    qint64 rows = 0;
    for (; *count >= '0' && *count <= '9'; ++count)
        rows = rows * 10 + (*count - '0');
    return rows;
}

// Simple protocol: the text may hold several statements separated by semicolons. libpq then hands
// back the last result, or the error at which the server stopped.
ResultPtr Connection::exec(const QByteArray& sql)
{
    ResultPtr result(PQexec(freeHandle(), sql.constData()), PQclear);
    ++m_roundTrips;
    check(result, sql);
    return result;
}

namespace {

// The results of a pipeline up to its synchronisation point, in the order sent: each request's
// result is followed by a null, and two nulls in a row or a lost connection end the reading.
std::vector<ResultPtr> pipelineResults(PGconn* conn)
{
    // For a prepare and a describe the sequence is result, null, result, null, sync. Single nulls
    // are passed over, and the sync result ends the reading without being handed on.
    std::vector<ResultPtr> results;
    int nullsInARow = 0;
    while (nullsInARow < 2 && PQstatus(conn) == CONNECTION_OK) {
        PGresult* result = PQgetResult(conn);
        if (!result) {
            ++nullsInARow;
            continue;
        }
        nullsInARow = 0;
        if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            break;
        }
        results.emplace_back(result, PQclear);
    }
    return results;
}

// Prepares a statement and asks for its description in one round trip (the two requests go out
// together in pipeline mode): a session's first statements each cost one wait instead of two.
// Results in order: the prepare's, the description's (null where the server sent none).
std::pair<ResultPtr, ResultPtr> prepareAndDescribe(PGconn* conn, const QByteArray& name, const QByteArray& sql)
{
    // Without pipeline mode the two requests go one after the other, and a failed prepare makes
    // the second pointless.
    if (PQenterPipelineMode(conn) != 1) {
        ResultPtr prepared(PQprepare(conn, name.constData(), sql.constData(), 0, nullptr), PQclear);
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            return {prepared, nullptr};
        return {prepared, ResultPtr(PQdescribePrepared(conn, name.constData()), PQclear)};
    }
    std::vector<ResultPtr> results;
    if (PQsendPrepare(conn, name.constData(), sql.constData(), 0, nullptr) == 1 &&
        PQsendDescribePrepared(conn, name.constData()) == 1 && PQpipelineSync(conn) == 1) {
        results = pipelineResults(conn);
    }
    PQexitPipelineMode(conn);
    // Fewer results may have come back, or none: the missing ones become null, so that both
    // indexes below exist.
    results.resize(2);
    // A failed prepare leaves the description aborted: the prepare's error is the one to report.
    if (results[1] && PQresultStatus(results[1].get()) == PGRES_PIPELINE_ABORTED)
        results[1] = nullptr;
    return {results[0], results[1]};
}

}  // namespace

const PreparedStatement& Connection::prepare(const QByteArray& sql)
{
    // Reconnecting forgets the lost session's statements: do it before handing one out, never
    // between handing it out and running it.
    PGconn* conn = freeHandle();
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return it->second;
    // The server's copies go first: if that throws, the map still matches the session. Clearing
    // the map ends every reference handed out before, and the new generation tells the hints.
    if (m_statements.size() >= std::size_t(MaxPreparedStatements)) {
        check(exec("deallocate all"), "deallocate all");
        m_statements.clear();
        m_statementsGeneration = newStatementsGeneration();
    }
    PreparedStatement statement;
    // The counter is not reset when the list is emptied or the session replaced, so this object
    // does not use a name twice.
    statement.name = "korv_" + QByteArray::number(++m_nextStatementId);
    ++m_roundTrips;
    auto [prepared, described] = prepareAndDescribe(conn, statement.name, sql);
    // A failure throws before the statement enters the map: the same text is prepared afresh next
    // time.
    check(prepared, sql);
    statement.description = std::move(described);
    check(statement.description, sql);
    const int count = PQnparams(statement.description.get());
    for (int i = 0; i < count; ++i)
        statement.paramTypes.push_back(PQparamtype(statement.description.get(), i));
    return m_statements.emplace(sql, std::move(statement)).first->second;
}

const PreparedStatement& Connection::prepare(const QByteArray& sql, StatementHint& hint)
{
    // Comes before the comparison, because it may open a new session and so change the generation.
    freeHandle();
    // Compares the address and size of the bytes, not their content. The hint's own copy keeps
    // that buffer alive and unchanged, so the address cannot come to hold another text. Equal text
    // in another buffer merely takes the slower path through the map.
    if (hint.statement && hint.generation == m_statementsGeneration && hint.sql.constData() == sql.constData() &&
        hint.sql.size() == sql.size())
        return *hint.statement;
    const PreparedStatement& statement = prepare(sql);
    hint.sql = sql;
    hint.statement = &statement;
    hint.generation = m_statementsGeneration;
    return statement;
}

namespace {

// libpq's view of a statement's values: pointers to the texts (null for a null value) and lengths.
struct BoundValues {
    QVarLengthArray<const char*, 16> pointers;
    QVarLengthArray<int, 16> lengths;

    // Copies no bytes: `values` must outlive this object and stay unchanged. `nulls` must be at
    // least as long, and a true in it wins over whatever bytes the value holds.
    BoundValues(const std::vector<QByteArray>& values, const std::vector<bool>& nulls)
        : pointers(qsizetype(values.size())), lengths(qsizetype(values.size()))
    {
        for (std::size_t i = 0; i < values.size(); ++i) {
            pointers[qsizetype(i)] = nulls[i] ? nullptr : values[i].constData();
            lengths[qsizetype(i)] = int(values[i].size());
        }
    }
    int count() const { return int(pointers.size()); }
};

}  // namespace

ResultPtr Connection::execPrepared(const PreparedStatement& statement, const std::vector<QByteArray>& values,
                                   const std::vector<bool>& nulls, const std::vector<int>& formats)
{
    const BoundValues bound(values, nulls);
    // prepare() opened the session, waited for any background work and refused a busy one.
    PGconn* conn = m_conn && !m_background ? m_conn : freeHandle();
    ++m_roundTrips;
    // Without formats the values go as text, for which libpq ignores the lengths; they matter for
    // values sent in binary. The final 0 asks for the results as text.
    ResultPtr result(
        PQexecPrepared(conn, statement.name.constData(), bound.count(), bound.pointers.data(),
                       bound.lengths.data(), formats.empty() ? nullptr : formats.data(), 0),
        PQclear);
    check(result, statement.name);
    return result;
}

std::vector<ResultPtr> Connection::execPreparedTogether(const std::vector<PreparedCall>& calls)
{
    PGconn* conn = freeHandle();
    std::vector<ResultPtr> results;
    results.reserve(calls.size());
    auto runAlone = [&](const PreparedCall& call) {
        const BoundValues bound(*call.values, *call.nulls);
        ++m_roundTrips;
        results.emplace_back(PQexecPrepared(conn, call.statement->name.constData(), bound.count(),
                                            bound.pointers.data(), bound.lengths.data(), nullptr, 0),
                             PQclear);
    };
    // One call gains nothing from a pipeline. Run one by one, the calls stop at the first failure
    // and cost a round trip each; those not reached become null results, which check() treats as
    // failures.
    if (calls.size() == 1 || PQenterPipelineMode(conn) != 1) {
        for (const PreparedCall& call : calls) {
            runAlone(call);
            const ExecStatusType status = PQresultStatus(results.back().get());
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
                break;
        }
        results.resize(calls.size());
        return results;
    }
    ++m_roundTrips;
    bool sent = true;
    for (const PreparedCall& call : calls) {
        // Made anew for each call and gone after it: libpq has copied the values into its send
        // buffer by the time the send returns.
        const BoundValues bound(*call.values, *call.nulls);
        if (PQsendQueryPrepared(conn, call.statement->name.constData(), bound.count(), bound.pointers.data(),
                                bound.lengths.data(), nullptr, 0) != 1) {
            sent = false;
            break;
        }
    }
    if (sent && PQpipelineSync(conn) == 1) {
        results = pipelineResults(conn);
    }
    // Back to normal mode before returning, since PQexec() and the like are refused while the
    // pipeline is on.
    PQexitPipelineMode(conn);
    // What never came back (a lost connection, a statement not sent) is a null result.
    results.resize(calls.size());
    return results;
}

ResultPtr Connection::run(const QString& sql, const QVariantList& values)
{
    const pg::MarkedSql marked = pg::rewrittenMarkers(sql);
    // Without markers the text goes by the simple protocol and may hold several statements; with
    // them it is prepared, and the server accepts only one statement there.
    if (marked.names.isEmpty())
        return exec(marked.text);
    Params params;
    for (const QString& name : marked.names)
        params.append(Param{name});
    params.assignByPosition(values);
    const PreparedStatement& statement = prepare(marked.text);
    // The server's own list of parameters sets the count, and its types decide how each value is
    // written as text. Null values leave their text empty and are told by `nulls`.
    const std::size_t count = statement.paramTypes.size();
    std::vector<QByteArray> texts(count);
    std::vector<bool> nulls(count);
    for (std::size_t i = 0; i < count; ++i) {
        nulls[i] = params[int(i)].isNull();
        if (!nulls[i])
            texts[i] = pg::paramText(params[int(i)], pg::fieldType(statement.paramTypes[i]));
    }
    return execPrepared(statement, texts, nulls, {});
}

qint64 Connection::execute(const QString& sql, const QVariantList& values)
{
    const ResultPtr result = run(sql, values);
    return affectedRows(result.get());
}

// Null comes back in three cases: no row, a statement without columns (an update, say), and a
// first value that is null. Otherwise the column's type and modifier decide how its text is read.
Variant Connection::queryValue(const QString& sql, const QVariantList& values)
{
    const ResultPtr result = run(sql, values);
    PGresult* r = result.get();
    if (PQntuples(r) == 0 || PQnfields(r) == 0 || PQgetisnull(r, 0, 0))
        return {};
    const pg::ColumnType type = pg::columnType(PQftype(r, 0), PQfmod(r, 0));
    return pg::parseText(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0), type.type);
}

// Unless the script holds its own transaction commands, the server runs it as one transaction: an
// error in the third statement also undoes the first two.
void Connection::executeScript(const QString& sql)
{
    exec(sql.toUtf8());
}

void Connection::begin()
{
    exec("begin");
}

void Connection::commit()
{
    exec("commit");
}

void Connection::rollback()
{
    exec("rollback");
}

bool Connection::inTransaction()
{
    // A transaction that has failed but not ended counts as well, and so does a running command:
    // handle() is used because freeHandle() would throw for the latter.
    return PQtransactionStatus(handle()) != PQTRANS_IDLE;
}

void Connection::setNoticeHandler(std::function<void(const QString&)> handler)
{
    m_noticeHandler = std::move(handler);
}

void Connection::deliverNotice(const QString& message)
{
    if (m_noticeHandler)
        m_noticeHandler(message);
    emit notice(message);
}

namespace {

// COPY's text form of a value's bytes: backslash, tab and line ends escaped.
void appendCopyEscaped(QByteArray& line, const QByteArray& text)
{
    // Stretches without special characters are appended whole. For a, tab, b the loop stops at
    // index 1, appends "a" and the two characters \t, and sets `start` to 2; the last append adds
    // "b". Text with nothing to escape takes a single append.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char* escape = nullptr;
        switch (text[i]) {
            case '\\':
                escape = "\\\\";
                break;
            case '\t':
                escape = "\\t";
                break;
            case '\n':
                escape = "\\n";
                break;
            case '\r':
                escape = "\\r";
                break;
            default:
                continue;
        }
        line.append(text.constData() + start, i - start);
        line += escape;
        start = i + 1;
    }
    line.append(text.constData() + start, text.size() - start);
}

void appendCopyValue(QByteArray& line, const Variant& value)
{
    // The marker is written without escaping, which tells it from a text that reads \N: that one
    // has its backslash doubled.
    if (isNullValue(value)) {
        line += "\\N";
        return;
    }
    appendCopyEscaped(line, pg::paramText(value, FieldType::Unknown, 0));
}

}  // namespace

void Connection::appendCopyText(QByteArray& line, const QString& value)
{
    // Null and empty differ: an empty text that is not null appends nothing, which COPY reads as
    // an empty string.
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    appendCopyEscaped(line, pg::textBytes(value));
}

qint64 Connection::endCopy(pg_conn* conn, bool failed, const QByteArray& sql)
{
    // A text here, unlike null, makes the server fail the COPY, so that a partly sent set of rows
    // is not kept and check() throws.
    PQputCopyEnd(conn, failed ? "client failed to send the rows" : nullptr);
    ResultPtr result(PQgetResult(conn), PQclear);
    // Everything is read up to libpq's null before check() may throw, otherwise the session would
    // still be busy for the next statement.
    while (PGresult* extra = PQgetResult(conn))
        PQclear(extra);
    check(result, sql);
    return affectedRows(result.get());
}

qint64 Connection::copyInText(const QString& copyStatement, const QByteArray& lines)
{
    const QByteArray sql = copyStatement.toUtf8();
    PGconn* conn = freeHandle();
    ++m_roundTrips;
    check(ResultPtr(PQexec(conn, sql.constData()), PQclear), sql);
    const bool failed = PQputCopyData(conn, lines.constData(), int(lines.size())) != 1;
    return endCopy(conn, failed, sql);
}

QStringList Connection::copyInTextAmong(const QString& statements, const QList<QByteArray>& streams)
{
    const QByteArray sql = statements.toUtf8();
    PGconn* conn = freeHandle();
    ++m_roundTrips;
    if (PQsendQuery(conn, sql.constData()) != 1)
        check(ResultPtr(), sql);
    QStringList answers;
    ResultPtr failure;
    qsizetype copies = 0;
    // A COPY shows up twice in this loop: first as COPY_IN, which asks for its rows, then as
    // COMMAND_OK with its count. Only the second adds an answer.
    while (PGresult* next = PQgetResult(conn)) {
        ResultPtr result(next, PQclear);
        switch (PQresultStatus(next)) {
            case PGRES_COPY_IN: {
                // The first COPY's wait is part of the request counted above: three COPYs make
                // three round trips in all.
                if (copies > 0)
                    ++m_roundTrips;
                const QByteArray lines = streams.value(copies++);
                // `copies` was already advanced. With two streams, a third COPY gets an empty
                // value and finds 3 > 2, so it is ended with an error instead of loading no rows
                // unnoticed.
                const bool failed =
                    copies > streams.size() || PQputCopyData(conn, lines.constData(), int(lines.size())) != 1;
                PQputCopyEnd(conn, failed ? "client failed to send the rows" : nullptr);
                break;
            }
            case PGRES_TUPLES_OK:
                answers << (PQntuples(next) > 0 ? QString::fromUtf8(PQgetvalue(next, 0, 0)) : QString());
                break;
            case PGRES_COMMAND_OK:
                answers << QString::number(affectedRows(next));
                break;
            default:
                // Only the first failure is kept, and the reading goes on to the end so that the
                // session is free again.
                if (!failure)
                    failure = std::move(result);
                break;
        }
    }
    // With neither a failure nor an answer, the null result makes check() throw.
    if (failure || answers.isEmpty())
        check(failure, sql);
    return answers;
}

qint64 Connection::copyIn(const QString& copyStatement, const std::vector<QVariantList>& rows)
{
    const QByteArray sql = copyStatement.toUtf8();
    PGconn* conn = freeHandle();
    ++m_roundTrips;
    check(ResultPtr(PQexec(conn, sql.constData()), PQclear), sql);
    QByteArray line;
    bool failed = false;
    for (const QVariantList& row : rows) {
        line.resize(0);  // keeps the buffer for the next row
        // The values x, null and y give x, tab, \N, tab, y and a newline. Tabs inside a value are
        // escaped, so a bare one can only be a separator.
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0)
                line += '\t';
            appendCopyValue(line, row[i]);
        }
        line += '\n';
        if (PQputCopyData(conn, line.constData(), int(line.size())) != 1) {
            failed = true;
            break;
        }
    }
    return endCopy(conn, failed, sql);
}

qint64 Connection::copyOut(const QString& copyStatement, const std::function<void(const char*, int)>& row)
{
    const QByteArray sql = copyStatement.toUtf8();
    PGconn* conn = freeHandle();
    ++m_roundTrips;
    check(ResultPtr(PQexec(conn, sql.constData()), PQclear), sql);
    std::exception_ptr failure;
    char* buffer = nullptr;
    int length;
    // The length is positive for a row, -1 at the end and -2 on an error. Both negatives leave the
    // loop, and the result read afterwards tells them apart.
    while ((length = PQgetCopyData(conn, &buffer, 0)) > 0) {
        if (!failure) {
            try {
                row(buffer, length);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // libpq allocates a buffer for each row and it is freed here, even after a callback that
        // threw: `row` must copy what it wants to keep.
        PQfreemem(buffer);
    }
    ResultPtr result(PQgetResult(conn), PQclear);
    while (PGresult* extra = PQgetResult(conn))
        PQclear(extra);
    // A server error comes before the callback's own exception, which is rethrown only when the
    // COPY itself ended well.
    check(result, sql);
    if (failure)
        std::rethrow_exception(failure);
    return affectedRows(result.get());
}

QByteArray Connection::copyTextValue(const char* text, int length)
{
    QByteArray value;
    value.reserve(length);
    for (int i = 0; i < length; ++i) {
        // A backslash in last place has nothing to escape and is kept, which also keeps the read
        // below inside the text.
        if (text[i] != '\\' || i + 1 == length) {
            value += text[i];
            continue;
        }
        switch (const char c = text[++i]) {
            case 'b': value += '\b'; break;
            case 'f': value += '\f'; break;
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case 'v': value += '\v'; break;
            // Covers the doubled backslash, which gives one. The null marker \N would come out as
            // "N", so a caller must recognise it before calling this.
            default: value += c; break;
        }
    }
    return value;
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    // If this throws, the object was never made and its destructor does not run: there is nothing
    // to roll back.
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    // Nothing may leave the destructor, which often runs while another exception is on its way and
    // would then end the program.
    try {
        m_connection.rollback();
    } catch (...) {
        // The session may be gone; the server rolls back on its own then.
    }
}

void Transaction::commit()
{
    // Set before the statement: when the commit is refused, by a deferred constraint for example,
    // the server has already ended the transaction, and the destructor must not send a rollback
    // after it.
    m_done = true;
    m_connection.commit();
}

void Transaction::rollback()
{
    m_done = true;
    m_connection.rollback();
}

Savepoint::Savepoint(Connection& connection, const char* name) : m_connection(connection), m_name(name)
{
    // The name goes into the SQL unquoted, so it has to be a plain identifier. The server refuses
    // a savepoint outside a transaction.
    m_connection.exec("savepoint " + m_name);
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (...) {
        // The session may be gone, and its transaction with it.
    }
}

void Savepoint::release()
{
    m_done = true;
    m_connection.exec("release savepoint " + m_name);
}

void Savepoint::rollback()
{
    m_done = true;
    // Rolling back to a savepoint leaves it in place, so it is released as well, in the same round
    // trip. The order matters: after a failed statement the server refuses the release until the
    // rollback has made the transaction usable.
    m_connection.exec("rollback to savepoint " + m_name + "; release savepoint " + m_name);
}

// Exactly one of the two guards is filled, and the other methods rely on that. Its destructor does
// the undoing when neither commit() nor rollback() was called.
TransactionOrSavepoint::TransactionOrSavepoint(Connection& connection, const char* savepointName)
{
    if (connection.inTransaction())
        m_savepoint.emplace(connection, savepointName);
    else
        m_transaction.emplace(connection);
}

// In the savepoint case nothing is final yet: the work stays part of the caller's transaction and
// is lost if that one rolls back.
void TransactionOrSavepoint::commit()
{
    if (m_transaction)
        m_transaction->commit();
    else
        m_savepoint->release();
}

void TransactionOrSavepoint::rollback()
{
    if (m_transaction)
        m_transaction->rollback();
    else
        m_savepoint->rollback();
}

}  // namespace korv::db
