/*
 * Runs a parameterised SQL statement through libpq and presents its result as a list of records
 * that can be navigated, filtered, sorted and edited. A run goes from buildCommand through
 * bindCommand to the connection; finishOpen then builds the fields, the rows and the visible view.
 * Records are known by row id, an index into the row storage, while the cursor is a position in
 * the view. A value is looked up in the edit buffer, then in the posted values of its row, then in
 * the server result, which therefore stays alive while the dataset is open. Posting moves the
 * buffer into the row and, depending on the update mode, writes the table at once or marks the
 * record as pending.
 */
#include "platform/db/Dataset.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <emmintrin.h>
#include <unordered_map>

#include "platform/db/Filter.h"
#include "platform/db/PgValue.h"

namespace korv::db {

namespace {

// A row id is the index of its Row in the storage. Deleted records and cancelled inserts leave
// only the order and the view, so ids stay valid until the dataset is closed or loaded again.
struct Row {
    int source = -1;  // row of the server result; -1 for inserted records
    RecordStatus status = RecordStatus::Unchanged;
    std::unique_ptr<std::vector<Variant>> values;  // once the record was changed
};

struct SortKey {
    int field;
    bool descending;
};

// columns and columnNames run in parallel. Each entry of keys is a field index that also stands in
// columns, which keyCondition relies on to find its name.
struct UpdateTarget {
    QString table;             // quoted, schema-qualified
    std::vector<int> columns;  // fields written to the table
    std::vector<QString> columnNames;
    std::vector<int> keys;  // key fields
};

[[noreturn]] void stateError(const QString& message)
{
    throw DbError(DbError::Kind::InvalidState, message);
}

// A character of a field name as its lower-case form compares it.
char16_t foldedNameChar(char16_t c)
{
    // ASCII is folded by arithmetic, without the Unicode tables that other characters need.
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return QChar(c).toLower().unicode();
}

// A field's name in lower case, as asked names are compared with it; shared with the name when it
// is so already (the server's own names mostly are).
QString foldedFieldName(const QString& name)
{
    const char16_t* own = reinterpret_cast<const char16_t*>(name.constData());
    qsizetype i = 0;
    while (i < name.size() && foldedNameChar(own[i]) == own[i])
        ++i;
    if (i == name.size())
        return name;
    // The copy shares the name's text until data() detaches it, so the caller's string is left as
    // it is. The characters before i are in lower case already and are skipped.
    QString folded = name;
    char16_t* text = reinterpret_cast<char16_t*>(folded.data());
    for (; i < folded.size(); ++i)
        text[i] = foldedNameChar(text[i]);
    return folded;
}

// What a character of a field name adds to the name's hash: the same for any two characters that
// compare equal (their lower-case forms do), and no letter tables for Latin-1 text, where a
// character and its lower-case form differ in the bit 0x20 at most.
inline char16_t hashedNameChar(char16_t c)
{
    // Some characters beyond Latin-1 have a lower-case form inside it: U+0178 folds to U+00FF.
    // They must go on to the last line, so that both forms hash alike.
    if (c >= 0x100) {
        c = QChar(c).toLower().unicode();
        if (c >= 0x100)
            return c;
    }
    // Setting the bit also merges some characters that are not letters, such as "@" and "`". That
    // costs at most a collision, since a hit in the table is confirmed by comparing the names.
    return char16_t(c | 0x20);
}

// Eight characters of a name, as 16-bit lanes.
inline __m128i nameLanes(const char* text)
{
    // Loads exactly eight bytes and widens them with zeros, which is the UTF-16 form of Latin-1
    // text. The caller must have eight characters to read.
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text)), _mm_setzero_si128());
}
inline __m128i nameLanes(const char16_t* text)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
}

// The hashed characters (hashedNameChar) of eight characters of a name.
template <class Char>
__m128i hashedLanes(const Char* text)
{
    const __m128i lanes = nameLanes(text);
    // A lane passes when its high byte is zero. movemask yields one bit per byte, so 0xffff means
    // that all eight characters are Latin-1 and one OR does the work of hashedNameChar. Otherwise
    // they are hashed one by one, with the same outcome per character.
    const __m128i latin = _mm_cmpeq_epi16(_mm_and_si128(lanes, _mm_set1_epi16(short(0xff00))), _mm_setzero_si128());
    if (_mm_movemask_epi8(latin) == 0xffff)
        return _mm_or_si128(lanes, _mm_set1_epi16(0x20));
    alignas(16) char16_t hashed[8];
    for (int i = 0; i < 8; ++i)
        hashed[i] = hashedNameChar(char16_t(QChar(text[i]).unicode()));
    return _mm_load_si128(reinterpret_cast<const __m128i*>(hashed));
}

inline std::size_t mixedHash(std::size_t hash, quint64 word)
{
    // The multiplication pushes its effect toward the high bits. The shift brings them down again,
    // because a table slot is taken from the low bits.
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

// A name's hash, letter case aside: its length and its first and last eight characters (a shorter
// name all of its characters), which tell a result's column names apart well enough for a table.
template <class Char>
std::size_t fieldNameHash(const Char* name, qsizetype size)
{
    // The length is part of the seed, so names with the same ends but different lengths normally
    // part here.
    std::size_t hash = 14695981039346656037ull ^ std::size_t(size);
    if (size < 8) {
        for (qsizetype i = 0; i < size; ++i)
            hash = (hash ^ hashedNameChar(char16_t(QChar(name[i]).unicode()))) * 1099511628211ull;
        return hash;
    }
    alignas(16) quint64 words[4];
    // The two blocks overlap when the name has fewer than sixteen characters: "cliente_id" gives
    // "cliente_" and "iente_id". Longer names that differ only in the middle share a hash and are
    // told apart by comparison.
    _mm_store_si128(reinterpret_cast<__m128i*>(words), hashedLanes(name));
    _mm_store_si128(reinterpret_cast<__m128i*>(words + 2), hashedLanes(name + size - 8));
    for (const quint64 word : words)
        hash = mixedHash(hash, word);
    return hash;
}
// Both overloads must give the same hash for the same text: the table is built from UTF-16 names
// but may be searched with Latin-1 ones.
inline std::size_t fieldNameHash(QLatin1String name)
{
    return fieldNameHash(name.data(), name.size());
}
inline std::size_t fieldNameHash(QStringView name)
{
    return fieldNameHash(reinterpret_cast<const char16_t*>(name.data()), name.size());
}

// Whether eight ASCII characters of an asked name equal eight of a folded name, letter case aside:
// 1 when they do, 0 when they do not, -1 when the asked ones are not all ASCII.
template <class Char>
int foldedLanesEqual(const Char* asked, const char16_t* folded)
{
    const __m128i lanes = nameLanes(asked);
    // The mask 0xff80 finds any character of 0x80 or above. Those need the Unicode folding of
    // foldedNameChar, so the answer is left to the caller.
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(lanes, _mm_set1_epi16(short(0xff80))), _mm_setzero_si128());
    if (_mm_movemask_epi8(ascii) != 0xffff)
        return -1;
    // Only lanes from A to Z get the bit 0x20. Setting it everywhere, as the hash does, would make
    // "@" equal to "`".
    const __m128i upper = _mm_and_si128(_mm_cmpgt_epi16(lanes, _mm_set1_epi16('A' - 1)),
                                        _mm_cmplt_epi16(lanes, _mm_set1_epi16('Z' + 1)));
    const __m128i lower = _mm_or_si128(lanes, _mm_and_si128(upper, _mm_set1_epi16(0x20)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(lower, nameLanes(folded))) == 0xffff ? 1 : 0;
}

// Whether the asked name equals a field's folded name, letter case aside. Eight ASCII characters
// are folded and compared at a time (the last eight overlapping the ones before); characters
// beyond ASCII are compared one by one.
template <class Char>
bool equalsFoldedName(const Char* asked, qsizetype size, const QString& folded)
{
    if (size != folded.size())
        return false;
    const char16_t* own = reinterpret_cast<const char16_t*>(folded.constData());
    if (size >= 8) {
        qsizetype i = 0;
        for (;; i += 8) {
            // The last step moves back so that it still reads eight characters. With 11 characters
            // the blocks start at 0 and 3, and the second one ends exactly at the end.
            const qsizetype at = std::min(i, size - 8);
            const int equal = foldedLanesEqual(asked + at, own + at);
            if (equal == 0)
                return false;
            if (equal < 0) {
                // All characters before this block have matched already, so the slow comparison
                // starts at the block itself.
                i = at;
                break;
            }
            if (at + 8 == size)
                return true;
        }
        for (; i < size; ++i)
            if (foldedNameChar(char16_t(QChar(asked[i]).unicode())) != own[i])
                return false;
        return true;
    }
    for (qsizetype i = 0; i < size; ++i)
        if (foldedNameChar(char16_t(QChar(asked[i]).unicode())) != own[i])
            return false;
    return true;
}

inline bool equalsFoldedName(QLatin1String asked, const QString& folded)
{
    return equalsFoldedName(asked.data(), asked.size(), folded);
}
inline bool equalsFoldedName(QStringView asked, const QString& folded)
{
    return equalsFoldedName(reinterpret_cast<const char16_t*>(asked.data()), asked.size(), folded);
}

// The name table of the fields `names` (`folded` the same in lower case): a field of the same name
// as an earlier one takes its place.
void indexFieldNames(std::vector<int>& table, const std::vector<QString>& names, const std::vector<QString>& folded)
{
    // The size is a power of two, so that a mask can replace a modulo, and at least twice the
    // number of fields: 5 fields give 16 slots. The free slots are what ends a search for an
    // unknown name.
    std::size_t size = 8;
    while (size < folded.size() * 2)
        size *= 2;
    table.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        for (std::size_t slot = fieldNameHash(QStringView(names[i])) & mask;; slot = (slot + 1) & mask) {
            int& entry = table[slot];
            // With two columns of the same name the later index overwrites the earlier one, so a
            // lookup by name finds the last of them. The earlier field can still be reached by
            // index.
            if (entry < 0 || folded[i] == folded[std::size_t(entry)]) {
                entry = int(i);
                break;
            }
        }
    }
}

// The names of a result's columns as its fields use them, read once per statement and shared by
// every dataset that opens it: a calculation opens some ten datasets a run on the same statements,
// with hundreds of columns between them.
struct ColumnNames {
    // Kept as bytes so that describes() can compare them with the result's names without decoding
    // UTF-8.
    std::vector<QByteArray> sent;  // as the server sends them
    std::vector<QString> names;
    std::vector<QString> folded;  // in lower case
    std::vector<int> table;       // the names' table (see indexFieldNames)

    bool describes(const PGresult* result) const
    {
        // A null result counts as one without columns. Order matters in the comparison: the same
        // names in other places do not describe the result.
        const int count = result ? PQnfields(result) : 0;
        if (count != int(sent.size()))
            return false;
        for (int i = 0; i < count; ++i)
            if (std::strcmp(PQfname(result, i), sent[std::size_t(i)].constData()) != 0)
                return false;
        return true;
    }
};

std::shared_ptr<const ColumnNames> readColumnNames(const PGresult* result)
{
    auto columns = std::make_shared<ColumnNames>();
    const int count = result ? PQnfields(result) : 0;
    for (int i = 0; i < count; ++i) {
        // The three lists and the fields share one index, the column number of the result.
        columns->sent.emplace_back(PQfname(result, i));
        columns->names.push_back(QString::fromUtf8(columns->sent.back()));
        columns->folded.push_back(foldedFieldName(columns->names.back()));
    }
    indexFieldNames(columns->table, columns->names, columns->folded);
    return columns;
}

// The column names of `result`: those of the last open when they are the same, else those last read
// for the statement `statement` (the address identifies it only as a guess: the names are
// compared), else read anew.
std::shared_ptr<const ColumnNames> columnNamesOf(const PGresult* result, const void* statement,
                                                 const std::shared_ptr<const ColumnNames>& last)
{
    // Handing back the same object is more than a saving: buildFields compares the pointers to
    // decide whether the remembered lookups still hold.
    if (last && last->describes(result))
        return last;
    // One map per thread, so it needs no lock.
    thread_local std::unordered_map<const void*, std::shared_ptr<const ColumnNames>> byStatement;
    if (statement) {
        const auto known = byStatement.find(statement);
        if (known != byStatement.end() && known->second->describes(result))
            return known->second;
    }
    std::shared_ptr<const ColumnNames> columns = readColumnNames(result);
    if (statement) {
        // Keeps the map from growing without bound. Datasets hold shared pointers, so names in use
        // outlive the clearing.
        if (byStatement.size() >= 512)
            byStatement.clear();
        byStatement[statement] = columns;
    }
    return columns;
}

}  // namespace

struct Dataset::Impl {
    Params params;
    Command command;
    // Passed to each prepare of the main statement. Its statement address is also the key under
    // which the column names are remembered.
    Connection::StatementHint statementHint;
    // paramTexts and paramNulls run in parallel, one entry per parameter of the prepared
    // statement. bindCommand fills them and the connection reads them.
    std::vector<QByteArray> paramTexts;
    std::vector<bool> paramNulls;
    QString markedFor;  // the SQL text `marked` was built from
    pg::MarkedSql marked;
    bool prepared = false;

    // Records that were never changed have no values of their own and are read from here on each
    // access, so the result must live as long as the rows.
    ResultPtr result;
    // The field at index i describes column i of the result.
    std::vector<std::unique_ptr<Field>> fields;
    // The fields by name, letter case aside: an open-addressing table of field indexes (-1 free),
    // a power of two above twice the fields, hashed on the lower-case name. A lookup neither
    // allocates nor lower-cases the name it is given: a calculation asks thousands of names, most
    // of them of results it has just opened.
    std::shared_ptr<const ColumnNames> columns;  // the fields' names, by field index
    // Before that, the field last found for a name's text at a given address: most names are
    // asked as literals, so the same address comes again. The address only points at a
    // candidate, which the name must match.
    struct AskedName {
        const void* text = nullptr;
        qsizetype size = 0;
        int index = -1;
        // The same address and size can be asked once as Latin-1 and once as UTF-16, which are
        // different texts.
        bool latin = false;
    };
    std::array<AskedName, 64> askedNames{};
    static std::size_t askedSlot(const void* text, qsizetype size)
    {
        // The low three bits are dropped because they vary little between aligned addresses. Two
        // names that share a slot just replace each other.
        return ((reinterpret_cast<quintptr>(text) >> 3) ^ quintptr(size)) % 64;
    }

    std::vector<Row> rows;
    std::vector<int> order;  // row ids in natural order (without deleted ones)
    std::vector<int> view;   // row ids shown: filtered and sorted
    int current = -1;        // index into view

    // Holds one value per field while a record is inserted or edited and is empty otherwise;
    // storedValue uses the emptiness as a test.
    std::vector<Variant> buffer;  // the record being inserted or edited
    // The row id the buffer belongs to, -1 when there is none. Set together with the buffer and
    // reset together with it in discardEdit.
    int editRow = -1;

    std::unique_ptr<FilterExpression> filter;
    Dataset::RecordFilter recordFilter;
    std::vector<SortKey> sortKeys;

    QString updateTableName;
    QStringList updateKeyNames;
    // Worked out on the first direct write and kept. It holds field indexes, so a new SQL text, a
    // newly loaded result or another update table resets it.
    std::optional<UpdateTarget> target;

    QMetaObject::Connection masterScroll, masterChange;
};

Dataset::Dataset(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

// Delegates to the first constructor so that the private state exists before setSql uses it.
Dataset::Dataset(Connection* connection, const QString& sql, QObject* parent) : Dataset(parent)
{
    m_connection = connection;
    setSql(sql);
}

// Defined here because destroying the private state needs its complete type.
Dataset::~Dataset() = default;

// --- Connection, SQL and parameters -----------------------------------------------------------

void Dataset::setConnection(Connection* connection)
{
    if (connection == m_connection)
        return;
    // The records go while the old connection is still set, so the close handlers see the dataset
    // as it was. The parameters and their values are kept.
    close();
    m_connection = connection;
    d->prepared = false;
}

void Dataset::setSql(const QString& sql)
{
    // Closing comes first because the handlers of close() may still read the old text.
    close();
    m_sql = sql;
    d->prepared = false;
    d->target.reset();
    // Reads the markers at once, so that the parameters of the new text can be filled in before
    // the dataset is opened.
    params();
}

Params& Dataset::params()
{
    // Once the markers are read the two texts share their bytes: most calls end at the first test.
    if (d->markedFor.constData() != m_sql.constData() && d->markedFor != m_sql) {
        // Values given for the earlier text are dropped with its parameters. Setting a text equal
        // to the earlier one does not come here and keeps them.
        d->params.clear();
        d->marked = pg::rewrittenMarkers(m_sql);
        d->markedFor = m_sql;
        d->params.reserve(int(d->marked.names.size()));
        for (const QString& name : d->marked.names)
            d->params.append(Param{name});
    }
    return d->params;
}

// Returns the list as it stands, without first reading the markers of a changed SQL text as
// params() does.
Params& Dataset::paramList()
{
    return d->params;
}

const Params& Dataset::params() const
{
    // Reading the markers only refreshes state derived from the SQL text, so the const overload
    // may share the code.
    return const_cast<Dataset*>(this)->params();
}

Connection& Dataset::requireConnection() const
{
    if (!m_connection)
        throw DbError(DbError::Kind::Usage, QStringLiteral("%1: sem conexão").arg(objectName()));
    return *m_connection;
}

// --- Running ------------------------------------------------------------------------------------

void Dataset::buildCommand(Command& command)
{
    // Must come before d->marked is read, since params() is what brings it up to date with the SQL
    // text.
    Params& list = params();
    command.sql = d->marked.text;
    command.inputs.clear();
    for (const Param& p : list)
        command.inputs.push_back(&p);
}

// Does nothing here. It receives the result of a run before the records are loaded from it.
void Dataset::afterExecute(const ResultPtr&) {}

void Dataset::prepare()
{
    // A local command, so the buffers kept for running are not disturbed.
    Command command;
    buildCommand(command);
    // A prepared statement in PostgreSQL holds a single command, so a script without parameters is
    // left to be sent as plain text.
    if (d->marked.multipleStatements && command.inputs.empty())
        return;
    const PreparedStatement& statement = requireConnection().prepare(command.sql);
    for (std::size_t i = 0; i < command.inputs.size() && i < statement.paramTypes.size(); ++i) {
        auto* p = const_cast<Param*>(command.inputs[i]);
        // The type reported by the server is recorded each time, but a field type already set on
        // the parameter is not replaced.
        p->typeOid = statement.paramTypes[i];
        if (p->dataType == FieldType::Unknown)
            p->dataType = pg::fieldType(p->typeOid);
    }
    d->prepared = true;
}

bool Dataset::isPrepared() const
{
    return d->prepared;
}

// The values of the command just built, as texts for its prepared statement (kept in the
// dataset's buffers for the next statement).
const PreparedStatement& Dataset::bindCommand(Connection& connection)
{
    // Needs buildCommand to have filled d->command just before, since its inputs are read by
    // position here.
    const Command& command = d->command;
    const PreparedStatement& statement = connection.prepare(command.sql, d->statementHint);
    const std::size_t count = statement.paramTypes.size();
    // Too few inputs are refused, while inputs beyond the statement's parameters are left unread.
    if (command.inputs.size() < count)
        throw DbError(DbError::Kind::ParameterCount,
                      QStringLiteral("Faltam valores de parâmetros: %1 esperados, %2 recebidos")
                          .arg(count)
                          .arg(command.inputs.size()));
    // The buffers of the last statement are written over: a null value's text is never sent.
    std::vector<QByteArray>& texts = d->paramTexts;
    std::vector<bool>& nulls = d->paramNulls;
    texts.resize(count);
    nulls.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Param& p = *command.inputs[i];
        nulls[i] = p.isNull();
        // The text is written for the type the server expects, whatever type the parameter
        // declares.
        if (!nulls[i])
            pg::writeParamText(p, pg::fieldType(statement.paramTypes[i]), texts[i]);
    }
    d->prepared = true;
    return statement;
}

// Shared by open, refresh and execute. It neither touches the records nor runs the dataset's
// handlers; that is left to the callers.
ResultPtr Dataset::runCommand()
{
    Connection& connection = requireConnection();
    // The command and the texts of its values live in buffers kept for the next statement.
    Command& command = d->command;
    buildCommand(command);
    const int previousTimeout = connection.statementTimeout();
    // Zero leaves the session's timeout alone. Otherwise seconds become the milliseconds that the
    // connection takes: 30 gives 30000.
    const bool ownTimeout = m_commandTimeoutSeconds > 0;
    if (ownTimeout)
        connection.setStatementTimeout(m_commandTimeoutSeconds * 1000);
    // Restores the timeout on every way out, including an exception from the run. An error while
    // restoring is swallowed, because one leaving a destructor would end the program.
    struct RestoreTimeout {
        Connection& c;
        bool active;
        int ms;
        ~RestoreTimeout()
        {
            if (active && c.isOpen()) {
                try {
                    c.setStatementTimeout(ms);
                } catch (...) {
                }
            }
        }
    } restore{connection, ownTimeout, previousTimeout};

    if (command.inputs.empty() && d->marked.multipleStatements)
        return connection.exec(command.sql);
    const PreparedStatement& statement = bindCommand(connection);
    try {
        return connection.execPrepared(statement, d->paramTexts, d->paramNulls, {});
    } catch (DbError& error) {
        // The error is caught by reference and rethrown as the same object, so what is changed in
        // it here reaches the caller.
        nameOversizedInput(error, command.inputs);
        throw;
    }
}

void Dataset::open()
{
    if (isActive())
        return;
    // Checked before the handler, so beforeOpen does not run for a dataset that has no connection.
    // The handler runs before the command is built and can still set parameters.
    requireConnection();
    runHandler(beforeOpen, *this);
    finishOpen(runCommand());
}

void Dataset::openEmpty()
{
    if (isActive())
        return;
    Connection& connection = requireConnection();
    runHandler(beforeOpen, *this);
    Command& command = d->command;
    buildCommand(command);
    // A script is not prepared and so has no description to open from. It is run as in open().
    if (command.inputs.empty() && d->marked.multipleStatements) {
        finishOpen(runCommand());
        return;
    }
    // The statement is prepared but not executed. Its description takes the place of a result, so
    // the fields are built as for a real run.
    finishOpen(connection.prepare(command.sql, d->statementHint).description);
}

// The common end of every way of opening. afterExecute still sees the earlier fields, and both
// handlers run when the cursor is already placed.
void Dataset::finishOpen(const ResultPtr& result)
{
    afterExecute(result);
    openResult(result);
    runHandler(afterOpen, *this);
    runHandler(afterScroll, *this);
}

void Dataset::openTogether(std::initializer_list<Dataset*> datasets)
{
    openTogether(std::span<Dataset* const>(datasets.begin(), datasets.size()));
}

// Opens several datasets, sending the statements that can share a call together. Open ones are
// passed over, and the rest are finished in list order within the batch, after those that had to
// run alone.
void Dataset::openTogether(std::span<Dataset* const> datasets)
{
    std::vector<Dataset*> together;
    Connection* connection = nullptr;
    for (Dataset* dataset : datasets) {
        if (dataset->isActive())
            continue;
        Connection& own = dataset->requireConnection();
        runHandler(dataset->beforeOpen, *dataset);
        Command& command = dataset->d->command;
        dataset->buildCommand(command);
        // A command with its own timeout, a script or another session's is run by itself, first.
        const bool alone = dataset->m_commandTimeoutSeconds > 0 ||
                           (command.inputs.empty() && dataset->d->marked.multipleStatements) ||
                           (connection && connection != &own);
        if (alone) {
            // Completed here and now, with its handlers, while the batch is still being gathered.
            // It does not set the connection of the batch.
            dataset->finishOpen(dataset->runCommand());
            continue;
        }
        // The first dataset that is not run alone decides the session of the batch; those of
        // another session then count as alone.
        connection = &own;
        // Prepared here but bound later, in runTogether, once the whole batch is prepared.
        own.prepare(command.sql, dataset->d->statementHint);
        together.push_back(dataset);
    }
    if (together.empty())
        return;
    runTogether(*connection, together, [](Dataset& dataset, const ResultPtr& result) { dataset.finishOpen(result); });
}

// Runs the statements without opening the datasets. Each result goes to afterExecute alone, with
// no fields or records built.
void Dataset::executeTogether(std::initializer_list<Dataset*> datasets)
{
    std::vector<Dataset*> together;
    Connection* connection = nullptr;
    for (Dataset* dataset : datasets) {
        Connection& own = dataset->requireConnection();
        // Unlike openTogether, a second session is refused, and it is refused before any of the
        // statements is executed.
        if (connection && connection != &own)
            throw DbError(DbError::Kind::Usage, QStringLiteral("executeTogether: datasets of different sessions"));
        connection = &own;
        Command& command = dataset->d->command;
        dataset->buildCommand(command);
        own.prepare(command.sql, dataset->d->statementHint);
        together.push_back(dataset);
    }
    if (together.empty())
        return;
    runTogether(*connection, together, [](Dataset& dataset, const ResultPtr& result) { dataset.afterExecute(result); });
}

void Dataset::runTogether(Connection& connection, const std::vector<Dataset*>& datasets,
                          const std::function<void(Dataset&, const ResultPtr&)>& finish)
{
    // Bound once every statement is prepared: preparing one may have started the session's
    // statements over, and the session's list may move what it holds.
    std::vector<PreparedStatement> statements;
    // Needed for correctness, not speed: the calls keep pointers into this vector, and a
    // reallocation would leave them dangling.
    statements.reserve(datasets.size());
    std::vector<Connection::PreparedCall> calls;
    for (Dataset* dataset : datasets) {
        statements.push_back(dataset->bindCommand(connection));
        calls.push_back({&statements.back(), &dataset->d->paramTexts, &dataset->d->paramNulls});
    }
    const std::vector<ResultPtr> results = connection.execPreparedTogether(calls);
    for (std::size_t i = 0; i < datasets.size(); ++i) {
        try {
            // Results are checked one at a time in list order. When one has failed, the datasets
            // before it are already finished and those after it are not.
            connection.check(results[i], statements[i].name);
        } catch (DbError& error) {
            nameOversizedInput(error, datasets[i]->d->command.inputs);
            throw;
        }
        finish(*datasets[i], results[i]);
    }
}

// Replaces fields and records by those of the result. The sort and the filter are kept and applied
// to the new rows, and the cursor goes to the first visible record, or to -1 when there is none.
void Dataset::openResult(const ResultPtr& result)
{
    d->result = result;
    buildFields(result);
    const int count = result ? PQntuples(result.get()) : 0;
    d->rows.clear();
    d->rows.resize(std::size_t(count));
    d->order.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // At this point id, natural position and row of the result are the same number. Inserts
        // and deletes make them differ later.
        d->rows[std::size_t(i)].source = i;
        d->order[std::size_t(i)] = i;
    }
    d->target.reset();
    m_state = DatasetState::Browse;
    rebuildView();
    d->current = d->view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = d->view.empty();
    // Sent even when the state was Browse before, as after a refresh; setState would be silent
    // then.
    if (!m_disableCount)
        emit stateChanged(m_state);
    notifyDataSet();
}

void Dataset::buildFields(const ResultPtr& result)
{
    PGresult* r = result.get();
    const int count = r ? PQnfields(r) : 0;
    // Fields that find no match below are destroyed when this function ends, so pointers to them
    // do not survive the new result.
    std::vector<std::unique_ptr<Field>> previous = std::move(d->fields);
    d->fields.clear();
    std::shared_ptr<const ColumnNames> columns = columnNamesOf(r, d->statementHint.statement, d->columns);
    // The names asked before stand for the same columns in the same places.
    if (columns != d->columns)
        d->askedNames.fill({});
    d->columns = std::move(columns);
    for (int i = 0; i < count; ++i) {
        const QString& name = d->columns->names[std::size_t(i)];
        const pg::ColumnType type = pg::columnType(PQftype(r, i), PQfmod(r, i));
        // A field of the same name and type is kept, with its handlers and display settings.
        auto same = std::find_if(previous.begin(), previous.end(), [&](const std::unique_ptr<Field>& f) {
            return f && f->name() == name && f->dataType() == type.type;
        });
        std::unique_ptr<Field> field;
        // Moving the field out leaves a null pointer, which the search skips. Two columns with the
        // same name and type thus take two different earlier fields.
        if (same != previous.end()) {
            field = std::move(*same);
            field->describe(i, type.type, PQftype(r, i), type.size, type.precision, type.scale);
        } else {
            field = std::make_unique<Field>(this, i, name, type.type, PQftype(r, i), type.size,
                                            type.precision, type.scale);
        }
        // The table and column a value comes from, both 0 for a computed one. resolveUpdateTarget
        // uses them to find where to write.
        field->setSource(PQftable(r, i), PQftablecol(r, i));
        d->fields.push_back(std::move(field));
    }
}

// Drops the records and any edit that was not posted. The fields and their names stay, so they can
// be matched by the next open and still be found by name.
void Dataset::close()
{
    if (!isActive())
        return;
    runHandler(beforeClose, *this);
    d->buffer.clear();
    d->editRow = -1;
    d->rows.clear();
    d->order.clear();
    d->view.clear();
    d->current = -1;
    d->result.reset();
    m_eof = m_bof = true;
    m_state = DatasetState::Inactive;
    if (!m_disableCount)
        emit stateChanged(m_state);
    notifyDataSet();
    runHandler(afterClose, *this);
}

qint64 Dataset::execute()
{
    const ResultPtr result = runCommand();
    afterExecute(result);
    return Connection::affectedRows(result.get());
}

void Dataset::refresh()
{
    // A pending edit is posted first, since loading the result again would lose it.
    checkBrowse();
    // The first field serves as the key of the current record. It is read before the run because
    // the new result replaces all rows.
    const Variant key = d->current >= 0 && fieldCount() > 0 ? rowValue(currentRowId(), 0) : Variant();
    const ResultPtr result = runCommand();
    afterExecute(result);
    // Puts the cursor on the first record. It stays there when the old key was null or is no
    // longer in the result.
    openResult(result);
    if (!isNullValue(key))
        locate(field(0).name(), key);
}

void Dataset::runHandler(const Handler& handler, Dataset& dataset)
{
    if (handler)
        handler(dataset);
}

// --- Fields -------------------------------------------------------------------------------------

int Dataset::fieldCount() const
{
    return int(d->fields.size());
}

Field& Dataset::field(int index) const
{
    // at() raises for an index beyond the fields; a negative one turns into a huge number and is
    // refused as well.
    return *d->fields.at(std::size_t(index));
}

namespace {

// The shortcut ahead of the hash table. Equal address and size do not prove equal text, because a
// buffer may have been reused for another name, so the candidate is compared before it is
// returned.
template <class Impl, class Text>
Field* askedBefore(const Impl& d, Text name, bool latin)
{
    const auto& asked = d.askedNames[Impl::askedSlot(name.data(), name.size())];
    if (asked.index < 0 || asked.text != name.data() || asked.size != name.size() || asked.latin != latin)
        return nullptr;
    Field* field = d.fields[std::size_t(asked.index)].get();
    return equalsFoldedName(name, d.columns->folded[std::size_t(asked.index)]) ? field : nullptr;
}

template <class Impl, class Text>
Field* findByName(Impl& d, Text name, bool latin)
{
    if (Field* field = askedBefore(d, name, latin))
        return field;
    // Before the first open there are no names to search.
    if (!d.columns)
        return nullptr;
    const std::vector<int>& table = d.columns->table;
    const std::size_t mask = table.size() - 1;
    // Probes slot by slot from the hashed position, as indexFieldNames did when it filled the
    // table. A free slot means the name is unknown, and one always comes, because at least half of
    // the table is free.
    for (std::size_t slot = fieldNameHash(name) & mask;; slot = (slot + 1) & mask) {
        const int index = table[slot];
        if (index < 0)
            return nullptr;
        if (equalsFoldedName(name, d.columns->folded[std::size_t(index)])) {
            Field* field = d.fields[std::size_t(index)].get();
            // Remembers the hit by address for the next request. Names that are not found are not
            // remembered and go through the table each time.
            d.askedNames[Impl::askedSlot(name.data(), name.size())] = {name.data(), name.size(), index, latin};
            return field;
        }
    }
}

}  // namespace

Field* Dataset::findField(const QString& name) const
{
    return findByName(*d, QStringView(name), false);
}

Field* Dataset::findField(QLatin1String name) const
{
    return findByName(*d, name, true);
}

Field& Dataset::fieldByName(QLatin1String name) const
{
    if (Field* f = findField(name))
        return *f;
    // Only a missing name gets here. The other overload looks once more and raises the error, so a
    // QString is built just for the failure.
    return fieldByName(QString(name));
}

Field& Dataset::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw DbError(DbError::Kind::FieldNotFound,
                  QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), name));
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const auto& f : d->fields)
        names << f->name();
    return names;
}

// --- Record storage -----------------------------------------------------------------------------

int Dataset::rowIdAt(int row) const
{
    // Anything outside the view gives -1, including the cursor of an empty view. The callers treat
    // a negative id as no record.
    return row >= 0 && row < int(d->view.size()) ? d->view[std::size_t(row)] : -1;
}

int Dataset::currentRowId() const
{
    return rowIdAt(d->current);
}

// Gives a pointer to a value held here, or null when it still has to be read from the server
// result. The pointer lasts until the buffer or the row's values change. The row id must not be
// negative.
const Variant* Dataset::storedValue(int rowId, int fieldIndex) const
{
    if (rowId == d->editRow && !d->buffer.empty())
        return &d->buffer[std::size_t(fieldIndex)];
    return committedValue(rowId, fieldIndex);
}

// Passes over the edit buffer, so during an edit it gives the state of the last post. Null means
// that the record was not changed since it was read.
const Variant* Dataset::committedValue(int rowId, int fieldIndex) const
{
    const Row& row = d->rows[std::size_t(rowId)];
    if (row.values)
        return &(*row.values)[std::size_t(fieldIndex)];
    return nullptr;
}

// Inserted records have no source row and give a null value, as a NULL from the server does. Other
// values are parsed from the server's text on each call.
Variant Dataset::originalValue(int rowId, int fieldIndex) const
{
    const Row& row = d->rows[std::size_t(rowId)];
    PGresult* r = d->result.get();
    if (row.source < 0 || PQgetisnull(r, row.source, fieldIndex))
        return {};
    return pg::parseText(PQgetvalue(r, row.source, fieldIndex), PQgetlength(r, row.source, fieldIndex),
                         d->fields[std::size_t(fieldIndex)]->dataType());
}

// What the record held before the edit in progress; postDirect compares the buffer with it.
Variant Dataset::committedOrOriginal(int rowId, int fieldIndex) const
{
    const Variant* v = committedValue(rowId, fieldIndex);
    return v ? *v : originalValue(rowId, fieldIndex);
}

// The full lookup order: edit buffer, posted values, server text. Inside filters and sorts it runs
// for each row, so it also sees an edit not yet posted.
Variant Dataset::rowValue(int rowId, int fieldIndex) const
{
    if (rowId < 0)
        return {};
    if (const Variant* v = storedValue(rowId, fieldIndex))
        return *v;
    return originalValue(rowId, fieldIndex);
}

std::vector<Variant> Dataset::rowValues(int rowId) const
{
    std::vector<Variant> values(d->fields.size());
    for (int i = 0; i < fieldCount(); ++i)
        values[std::size_t(i)] = rowValue(rowId, i);
    return values;
}

Variant Dataset::currentValue(int fieldIndex) const
{
    return rowValue(currentRowId(), fieldIndex);
}

// Asks the result for the null flag directly, so an unchanged value need not be parsed.
bool Dataset::currentIsNull(int fieldIndex) const
{
    const int rowId = currentRowId();
    if (rowId < 0)
        return true;
    if (const Variant* v = storedValue(rowId, fieldIndex))
        return isNullValue(*v);
    const Row& row = d->rows[std::size_t(rowId)];
    return row.source < 0 || PQgetisnull(d->result.get(), row.source, fieldIndex);
}

QString Dataset::currentString(int fieldIndex) const
{
    const int rowId = currentRowId();
    if (rowId < 0)
        return {};
    if (const Variant* v = storedValue(rowId, fieldIndex))
        return valueToString(*v);
    const Row& row = d->rows[std::size_t(rowId)];
    PGresult* r = d->result.get();
    if (row.source < 0 || PQgetisnull(r, row.source, fieldIndex))
        return {};
    // Unchanged text is decoded straight from the server's UTF-8. Other types are parsed and
    // formatted like stored values, so both give the same text.
    if (isTextType(d->fields[std::size_t(fieldIndex)]->dataType()))
        return QString::fromUtf8(PQgetvalue(r, row.source, fieldIndex),
                                 PQgetlength(r, row.source, fieldIndex));
    return valueToString(originalValue(rowId, fieldIndex));
}

qint64 Dataset::currentInteger(int fieldIndex) const
{
    const FieldType type = d->fields[std::size_t(fieldIndex)]->dataType();
    const int rowId = currentRowId();
    // Only an unchanged integer field takes this path, which reads the digits without building a
    // Variant. Stored values and other types are converted below.
    if (rowId >= 0 && !storedValue(rowId, fieldIndex) && isIntegerType(type)) {
        const Row& row = d->rows[std::size_t(rowId)];
        PGresult* r = d->result.get();
        if (row.source < 0 || PQgetisnull(r, row.source, fieldIndex))
            return 0;
        const char* text = PQgetvalue(r, row.source, fieldIndex);
        // NULL was answered with 0 above, and text that from_chars cannot read leaves 0 as well.
        qint64 value = 0;
        std::from_chars(text, text + PQgetlength(r, row.source, fieldIndex), value);
        return value;
    }
    return valueToInteger(currentValue(fieldIndex));
}

// Returns false when there is no server text that is still current: no record, a changed one or an
// inserted one. A NULL returns true with a null pointer and length 0. The text belongs to the
// result and ends with it.
bool Dataset::currentRawText(int fieldIndex, const char*& text, int& length) const
{
    const int rowId = currentRowId();
    if (rowId < 0 || storedValue(rowId, fieldIndex))
        return false;
    const Row& row = d->rows[std::size_t(rowId)];
    PGresult* r = d->result.get();
    if (row.source < 0)
        return false;
    if (PQgetisnull(r, row.source, fieldIndex)) {
        text = nullptr;
        length = 0;
    } else {
        text = PQgetvalue(r, row.source, fieldIndex);
        length = PQgetlength(r, row.source, fieldIndex);
    }
    return true;
}

// The value as the server sent it, even after edits were posted. For an inserted record it is
// null.
Variant Dataset::currentOldValue(int fieldIndex) const
{
    const int rowId = currentRowId();
    return rowId < 0 ? Variant() : originalValue(rowId, fieldIndex);
}

void Dataset::setCurrentValue(Field& field, const Variant& value)
{
    checkActive();
    if (m_state == DatasetState::Browse) {
        if (!m_autoEdit)
            stateError(QStringLiteral("%1: o conjunto de dados não está em modo de edição ou inclusão")
                           .arg(objectName()));
        // Starts the edit, or an insert when no record is visible. Either one fills the buffer
        // that is written below.
        edit();
    }
    if (field.isReadOnly())
        stateError(QStringLiteral("O campo '%1' não pode ser alterado").arg(field.name()));
    // Field::setValue has converted the value to the field's type already.
    if (field.onValidate)
        field.onValidate(field, value);
    // onValidate has run before this line, so an exception from it leaves the old value in place.
    // onChange runs after it and can read the new one.
    d->buffer[std::size_t(field.index())] = value;
    if (field.onChange)
        field.onChange(field);
    notifyData(&field);
}

// --- Grid access --------------------------------------------------------------------------------

Variant Dataset::valueAt(int row, int fieldIndex) const
{
    return rowValue(rowIdAt(row), fieldIndex);
}

QString Dataset::displayTextAt(int row, int fieldIndex) const
{
    const Variant value = valueAt(row, fieldIndex);
    const Field& f = field(fieldIndex);
    if (isNullValue(value))
        return {};
    switch (f.dataType()) {
        case FieldType::Currency:
            // Without display decimals of its own a currency field shows two.
            return valueToCurrency(value).toText(f.displayDecimals() >= 0 ? f.displayDecimals() : 2);
        case FieldType::Float:
            // A decimal count is applied only when the field sets one: 1234.5 with 2 decimals
            // shows as "1234,50", without thousands marks.
            if (f.displayDecimals() >= 0)
                return QString::number(value.toDouble(), 'f', f.displayDecimals())
                    .replace(QChar('.'), QChar(','));
            return valueToString(value);
        case FieldType::DateTime:
            return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        default:
            return valueToString(value);
    }
}

bool Dataset::isNullAt(int row, int fieldIndex) const
{
    return isNullValue(valueAt(row, fieldIndex));
}

int Dataset::currentRow() const
{
    return d->current;
}

// --- Navigation ---------------------------------------------------------------------------------

void Dataset::checkActive() const
{
    if (!isActive())
        stateError(
            QStringLiteral("%1: operação não permitida com o conjunto de dados fechado").arg(objectName()));
}

// Navigation and other record-wide operations post a pending insert or edit first.
void Dataset::checkBrowse() const
{
    checkActive();
    // When post() raises, the exception passes through the caller, so its move or refilter does
    // not take place and the edit stays pending.
    if (m_state == DatasetState::Insert || m_state == DatasetState::Edit)
        const_cast<Dataset*>(this)->post();
}

void Dataset::moveToRow(int row, bool fireEvents)
{
    // An unknown row, or the one already current, is ignored without handlers or signals. first()
    // and last() rely on that for an empty view, where they ask for 0 and -1.
    if (row == d->current || row < 0 || row >= int(d->view.size()))
        return;
    if (fireEvents)
        runHandler(beforeScroll, *this);
    d->current = row;
    notifyScroll();
    if (fireEvents)
        runHandler(afterScroll, *this);
}

void Dataset::first()
{
    checkBrowse();
    moveToRow(0);
    m_bof = true;
    m_eof = d->view.empty();
}

void Dataset::last()
{
    checkBrowse();
    moveToRow(int(d->view.size()) - 1);
    m_eof = true;
    m_bof = d->view.empty();
}

// On the last record the cursor stays and only the end flag is raised, so a loop that runs until
// the end sees each record once. With three records the third call sets the flag.
void Dataset::next()
{
    checkBrowse();
    m_bof = false;
    if (d->current + 1 < int(d->view.size())) {
        moveToRow(d->current + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkBrowse();
    m_eof = false;
    // On the first record the cursor stays too, and only the flag for the beginning is raised.
    if (d->current > 0) {
        moveToRow(d->current - 1);
        m_bof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::moveBy(int distance)
{
    // Moves one record at a time, so the scroll handlers run for each. From the second of three
    // records a distance of 5 makes one move, then raises the end flag and stops.
    for (; distance > 0 && !m_eof; --distance)
        next();
    for (; distance < 0 && !m_bof; ++distance)
        prior();
}

int Dataset::recordCount() const
{
    return int(d->view.size());
}

// Counts from 1, and gives 0 when there is no current record.
int Dataset::recNo() const
{
    return d->current + 1;
}

void Dataset::setRecNo(int recNo)
{
    checkBrowse();
    // Numbers out of range go to the nearest record: 10 of 4 records selects the fourth. The inner
    // max keeps the bounds in order for an empty view, where the move then does nothing.
    moveToRow(std::clamp(recNo, 1, std::max(1, recordCount())) - 1);
    m_bof = m_eof = false;
}

// Holds the row id rather than the position, so it outlasts sorting and filtering. Loading a
// result numbers the rows anew and ends its meaning.
Bookmark Dataset::bookmark() const
{
    return Bookmark{currentRowId()};
}

bool Dataset::bookmarkValid(const Bookmark& bookmark) const
{
    // A record that is hidden by the filter or deleted does not count as valid, although its row
    // still exists.
    return std::find(d->view.begin(), d->view.end(), bookmark.id) != d->view.end();
}

void Dataset::gotoBookmark(const Bookmark& bookmark)
{
    checkBrowse();
    const auto it = std::find(d->view.begin(), d->view.end(), bookmark.id);
    if (it == d->view.end())
        stateError(QStringLiteral("%1: registro não encontrado").arg(objectName()));
    moveToRow(int(it - d->view.begin()));
    m_bof = m_eof = false;
}

// --- Editing ------------------------------------------------------------------------------------

void Dataset::setState(DatasetState state)
{
    // No signal for an unchanged state. While controls are disabled the state changes silently,
    // and enableControls announces it afterwards.
    if (state == m_state)
        return;
    m_state = state;
    if (!m_disableCount)
        emit stateChanged(state);
}

void Dataset::append()
{
    checkBrowse();
    insertRecord(true);
}

void Dataset::insert()
{
    checkBrowse();
    // With no visible record there is nothing to insert before, so the record goes to the end.
    insertRecord(d->view.empty());
}

void Dataset::insertRecord(bool atEnd)
{
    if (m_readOnly)
        stateError(QStringLiteral("%1: conjunto de dados somente leitura").arg(objectName()));
    runHandler(beforeInsert, *this);
    runHandler(beforeScroll, *this);
    d->rows.push_back(Row());
    const int rowId = int(d->rows.size()) - 1;
    if (atEnd) {
        d->order.push_back(rowId);
        d->view.push_back(rowId);
        d->current = int(d->view.size()) - 1;
    } else {
        // The new id goes before the current record in both lists, though at different positions
        // when a filter or sort is active. The cursor index stays and so points at the new record.
        d->order.insert(std::find(d->order.begin(), d->order.end(), currentRowId()), rowId);
        d->view.insert(d->view.begin() + d->current, rowId);
    }
    d->editRow = rowId;
    // One null per field. A buffer that is not empty is also what makes storedValue read from it.
    d->buffer.assign(d->fields.size(), Variant());
    m_bof = m_eof = false;
    setState(DatasetState::Insert);
    notifyDataSet();
    // Runs in the Insert state with the buffer ready, so the handler can set initial values
    // through the fields. The record is visible whatever the filter says, until a later rebuild of
    // the view.
    runHandler(onNewRecord, *this);
    runHandler(afterInsert, *this);
    runHandler(afterScroll, *this);
}

// Adds a record whose values were read elsewhere. It does not go through editing and is left
// Unchanged, so it does not count as pending. A position outside the view places it at the end.
void Dataset::insertReadRow(int row, std::vector<Variant> values)
{
    checkBrowse();
    if (values.size() != d->fields.size())
        throw DbError(DbError::Kind::Usage, QStringLiteral("%1: a linha lida tem %2 colunas, o conjunto %3")
                                                .arg(objectName())
                                                .arg(values.size())
                                                .arg(d->fields.size()));
    runHandler(beforeScroll, *this);
    d->rows.push_back(Row());
    const int rowId = int(d->rows.size()) - 1;
    d->rows.back().values = std::make_unique<std::vector<Variant>>(std::move(values));
    // The view position is turned into a row id first, because the natural order needs the
    // record's neighbour and not its place on screen.
    const int before = rowIdAt(row);
    d->order.insert(before < 0 ? d->order.end() : std::find(d->order.begin(), d->order.end(), before), rowId);
    rebuildView();
    const auto it = std::find(d->view.begin(), d->view.end(), rowId);
    // The filter may hide the new record. The cursor then goes to the first visible one, or to -1.
    d->current = it != d->view.end() ? int(it - d->view.begin()) : (d->view.empty() ? -1 : 0);
    m_bof = m_eof = d->view.empty();
    notifyDataSet();
    runHandler(afterScroll, *this);
}

void Dataset::edit()
{
    checkActive();
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    // With no record to change, an edit becomes an insert.
    if (d->view.empty()) {
        append();
        return;
    }
    if (m_readOnly)
        stateError(QStringLiteral("%1: conjunto de dados somente leitura").arg(objectName()));
    runHandler(beforeEdit, *this);
    d->editRow = currentRowId();
    // A full copy of the record, so every field is read from the buffer during the edit. The
    // values in the row stay as they were, and cancelling just drops the copy.
    d->buffer = rowValues(d->editRow);
    setState(DatasetState::Edit);
    notifyData(nullptr);
    runHandler(afterEdit, *this);
}

// Raises for the first required field without a value. It reads the edit buffer and so works only
// while a record is inserted or edited.
void Dataset::checkRequiredFields() const
{
    for (const auto& f : d->fields) {
        if (f->isRequired() && isNullValue(d->buffer[std::size_t(f->index())]))
            throw DbError(DbError::Kind::Usage,
                          QStringLiteral("O campo '%1' deve ter um valor").arg(f->name()));
    }
}

void Dataset::updateRecord()
{
    // The flag is cleared before the signal and read right after it, so a refusal counts only when
    // it is made while the signal is being delivered.
    m_recordUpdateRefused = false;
    emit recordUpdating();
    if (m_recordUpdateRefused)
        throw Abort();
}

void Dataset::post()
{
    checkActive();
    if (m_state != DatasetState::Insert && m_state != DatasetState::Edit)
        return;
    updateRecord();
    // Tested again because a slot of the signal may itself have posted or cancelled the record,
    // leaving nothing to post.
    if (m_state != DatasetState::Insert && m_state != DatasetState::Edit)
        return;
    runHandler(beforePost, *this);
    // Comes after beforePost, so that the handler can still fill in a required value.
    checkRequiredFields();
    // The server is written before the record in memory. When it refuses, the exception leaves the
    // buffer and the state as they are, and the user can correct the record or cancel.
    if (m_updateMode == UpdateMode::Direct)
        postDirect();
    Row& row = d->rows[std::size_t(d->editRow)];
    row.values = std::make_unique<std::vector<Variant>>(std::move(d->buffer));
    if (m_updateMode == UpdateMode::Cached) {
        // Only the first change sets the status, so an inserted record that is edited again stays
        // Inserted and is not taken for a modified one.
        if (row.status == RecordStatus::Unchanged)
            row.status = row.source < 0 ? RecordStatus::Inserted : RecordStatus::Modified;
    } else {
        row.status = RecordStatus::Unchanged;
    }
    const int rowId = d->editRow;
    discardEdit();
    setState(DatasetState::Browse);
    // A changed value may move the record in the sort or hide it through the filter. The cursor
    // follows its row id and falls back to the first record.
    if (m_filtered || !d->sortKeys.empty()) {
        const std::vector<int> antes = d->view;
        rebuildView();
        const auto it = std::find(d->view.begin(), d->view.end(), rowId);
        d->current = it != d->view.end() ? int(it - d->view.begin()) : (d->view.empty() ? -1 : 0);
        // A post that leaves the visible rows as they were changes one row only.
        if (d->view == antes)
            notifyData(nullptr);
        else
            notifyDataSet();
    } else {
        // Without a filter or sort the view cannot change, so a signal for the data of the record
        // is enough.
        notifyData(nullptr);
    }
    runHandler(afterPost, *this);
}

void Dataset::discardEdit()
{
    d->buffer.clear();
    d->editRow = -1;
}

void Dataset::removeCurrentFromView()
{
    // Read before the erase, because afterwards the cursor already points at the following record.
    const int rowId = currentRowId();
    d->view.erase(d->view.begin() + d->current);
    d->order.erase(std::find(d->order.begin(), d->order.end(), rowId));
    // The following record slides into the cursor's place. After the last one is removed the
    // cursor steps back, and it ends at -1 when none is left.
    if (d->current >= int(d->view.size()))
        d->current = int(d->view.size()) - 1;
    m_eof = d->view.empty();
    m_bof = d->view.empty();
}

void Dataset::cancel()
{
    checkActive();
    if (m_state != DatasetState::Insert && m_state != DatasetState::Edit)
        return;
    runHandler(beforeCancel, *this);
    const bool wasInsert = m_state == DatasetState::Insert;
    // Uses the cursor, which still stands on the new record. Its Row stays in the storage without
    // a place in the order, which keeps other ids unchanged.
    if (wasInsert)
        removeCurrentFromView();
    discardEdit();
    setState(DatasetState::Browse);
    if (wasInsert)
        notifyDataSet();
    else
        notifyData(nullptr);
    runHandler(afterCancel, *this);
}

void Dataset::deleteRecord()
{
    checkActive();
    // A record that was never posted has nothing to delete, so dropping the insert is enough.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (d->view.empty())
        stateError(QStringLiteral("%1: não há registro para excluir").arg(objectName()));
    if (m_readOnly)
        stateError(QStringLiteral("%1: conjunto de dados somente leitura").arg(objectName()));
    runHandler(beforeDelete, *this);
    runHandler(beforeScroll, *this);
    // Dropping the edit first makes deleteDirect build its key from the stored values instead of
    // from an edited key.
    discardEdit();
    // The server comes first: when the deletion raises, the record stays in the view.
    if (m_updateMode == UpdateMode::Direct)
        deleteDirect();
    Row& row = d->rows[std::size_t(currentRowId())];
    // A cached insert never reached the server, so deleting it leaves nothing to apply and its
    // status returns to Unchanged. Other records are marked Deleted for the later save.
    if (m_updateMode == UpdateMode::Cached && row.status != RecordStatus::Inserted)
        row.status = RecordStatus::Deleted;
    else
        row.status = RecordStatus::Unchanged;
    removeCurrentFromView();
    setState(DatasetState::Browse);
    notifyDataSet();
    runHandler(afterDelete, *this);
    runHandler(afterScroll, *this);
}

// --- Cached mode ----------------------------------------------------------------------------------

RecordStatus Dataset::recordStatus() const
{
    const int rowId = currentRowId();
    return rowId < 0 ? RecordStatus::Unchanged : d->rows[std::size_t(rowId)].status;
}

bool Dataset::hasPendingChanges() const
{
    return std::any_of(d->rows.begin(), d->rows.end(),
                       [](const Row& r) { return r.status != RecordStatus::Unchanged; });
}

// Goes through the storage rather than the view, so it includes deleted records and those hidden
// by the filter. gotoBookmark raises for these, as they are not in the view.
std::vector<Bookmark> Dataset::pendingRecords() const
{
    std::vector<Bookmark> pending;
    for (int id = 0; id < int(d->rows.size()); ++id) {
        if (d->rows[std::size_t(id)].status != RecordStatus::Unchanged)
            pending.push_back(Bookmark{id});
    }
    return pending;
}

void Dataset::cancelBatch()
{
    checkActive();
    if (m_state == DatasetState::Insert || m_state == DatasetState::Edit)
        cancel();
    const int keep = currentRowId();
    // Rebuilt from the storage, so that deleted records come back while inserted ones are left
    // out.
    std::vector<int> order;
    for (int id = 0; id < int(d->rows.size()); ++id) {
        Row& row = d->rows[std::size_t(id)];
        if (row.source < 0) {
            row.status = RecordStatus::Unchanged;
            row.values.reset();
            continue;
        }
        row.status = RecordStatus::Unchanged;
        // Without values of its own the record is read from the server result again, which undoes
        // its changes.
        row.values.reset();
        order.push_back(id);
    }
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        return d->rows[std::size_t(a)].source < d->rows[std::size_t(b)].source;
    });
    d->order = std::move(order);
    rebuildView();
    const auto it = std::find(d->view.begin(), d->view.end(), keep);
    d->current = it != d->view.end() ? int(it - d->view.begin()) : (d->view.empty() ? -1 : 0);
    m_bof = m_eof = d->view.empty();
    notifyDataSet();
}

// --- Controls -----------------------------------------------------------------------------------

void Dataset::notifyData(Field* field)
{
    if (!m_disableCount)
        emit dataChanged(field);
}

void Dataset::notifyScroll()
{
    if (!m_disableCount)
        emit scrolled();
}

void Dataset::notifyDataSet()
{
    if (!m_disableCount)
        emit dataSetChanged();
}

void Dataset::disableControls()
{
    // Counted, so pairs of disable and enable may be nested.
    ++m_disableCount;
}

void Dataset::enableControls()
{
    // A call without a matching disableControls is ignored, which keeps the counter from going
    // negative.
    if (m_disableCount == 0)
        return;
    // The last call sends one pair of signals in place of those held back. Details follow
    // dataSetChanged, so they reopen once and not for each move in between.
    if (--m_disableCount == 0) {
        emit stateChanged(m_state);
        emit dataSetChanged();
    }
}

// --- Filter, locate, sort -----------------------------------------------------------------------

void Dataset::rebuildView()
{
    // Derives the view from the natural order alone, so dropping the sort or filter restores the
    // original sequence. The cursor is not adjusted; each caller has to place it again.
    d->view.clear();
    d->view.reserve(d->order.size());
    if (m_filtered && (d->filter || d->recordFilter)) {
        for (int rowId : d->order) {
            const auto reader = [this, rowId](int fieldIndex) { return rowValue(rowId, fieldIndex); };
            // The expression and the function must both accept a record, and the function is not
            // asked about one the expression has rejected.
            if (d->filter && !d->filter->matches(reader, m_filterCaseInsensitive))
                continue;
            if (d->recordFilter) {
                const auto campo = [this, rowId](const QString& nome) {
                    // An unknown name reads as a null value here, without an error.
                    const Field* f = findField(nome);
                    return f ? rowValue(rowId, f->index()) : Variant();
                };
                if (!d->recordFilter(campo))
                    continue;
            }
            d->view.push_back(rowId);
        }
    } else {
        d->view = d->order;
    }
    if (!d->sortKeys.empty()) {
        // Stable, so records with equal keys keep their natural order.
        std::stable_sort(d->view.begin(), d->view.end(), [this](int a, int b) {
            for (const SortKey& key : d->sortKeys) {
                const Variant va = rowValue(a, key.field);
                const Variant vb = rowValue(b, key.field);
                const bool na = isNullValue(va), nb = isNullValue(vb);
                // A null sorts before any value and two nulls are equal. Descending negates the
                // outcome, which puts the nulls last.
                int c = na || nb ? (na == nb ? 0 : (na ? -1 : 1)) : compareValues(va, vb, true);
                if (key.descending)
                    c = -c;
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    }
}

void Dataset::setFilter(const QString& expression)
{
    const auto resolve = [this](const QString& name) {
        const Field* f = findField(name);
        return f ? f->index() : -1;
    };
    std::unique_ptr<FilterExpression> compiled;
    // Compiled before anything is replaced, so a parse error leaves the earlier filter and its
    // text in force. Blank text means no expression.
    if (!expression.trimmed().isEmpty())
        compiled = FilterExpression::parse(expression, resolve);
    d->filter = std::move(compiled);
    m_filterText = expression;
    if (m_filtered && isActive())
        refilter();
}

void Dataset::setRecordFilter(RecordFilter filter)
{
    d->recordFilter = std::move(filter);
    if (m_filtered && isActive())
        refilter();
}

bool Dataset::hasRecordFilter() const
{
    return bool(d->recordFilter);
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    if (filtered && !m_filterText.isEmpty() && !d->filter)
        setFilter(m_filterText);
    if (isActive())
        refilter();
}

void Dataset::setFilterCaseInsensitive(bool on)
{
    m_filterCaseInsensitive = on;
    if (m_filtered && isActive())
        refilter();
}

void Dataset::refilter()
{
    // A pending edit is posted before the view changes. Afterwards the cursor goes to the first
    // record, whereas setSort keeps it on its record.
    checkBrowse();
    rebuildView();
    d->current = d->view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = d->view.empty();
    notifyDataSet();
}

bool Dataset::locate(const QString& fieldNames, const QVariantList& values, LocateOptions options)
{
    checkBrowse();
    std::vector<const Field*> keys;
    // Names are separated by semicolons and may have blanks around them, as in "id; data". An
    // unknown one raises through fieldByName.
    for (const QString& name : fieldNames.split(QChar(';'), Qt::SkipEmptyParts))
        keys.push_back(&fieldByName(name.trimmed()));
    // Each name needs a value, while surplus values are ignored.
    if (int(keys.size()) > values.size())
        throw DbError(DbError::Kind::ParameterCount, QStringLiteral("Locate: faltam valores para os campos"));
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    std::vector<Variant> targets;
    // Converted once, ahead of the scan, so that a number given as text can match a numeric field.
    // Text fields keep the value as given and compare it as text.
    for (std::size_t k = 0; k < keys.size(); ++k)
        targets.push_back(isTextType(keys[k]->dataType()) || isNullValue(values[int(k)])
                              ? values[int(k)]
                              : convertValue(values[int(k)], keys[k]->dataType()));
    for (int row = 0; row < int(d->view.size()); ++row) {
        const int rowId = d->view[std::size_t(row)];
        bool all = true;
        for (std::size_t k = 0; k < keys.size() && all; ++k) {
            const Variant v = rowValue(rowId, keys[k]->index());
            const Variant& target = targets[k];
            // A null matches only a null, so a record without a value can be searched for.
            if (isNullValue(v) || isNullValue(target)) {
                all = isNullValue(v) && isNullValue(target);
            } else if (isTextType(keys[k]->dataType())) {
                const QString text = valueToString(v);
                const QString wanted = valueToString(target);
                // A partial key applies to text fields alone: "Sil" then finds "Silva". Other
                // types must be equal.
                all = options.partialKey ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
            } else {
                all = compareValues(v, target) == 0;
            }
        }
        // The first match in view order wins. When nothing matches, the cursor and both flags stay
        // as they were.
        if (all) {
            moveToRow(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

void Dataset::setSort(const QString& sort)
{
    std::vector<SortKey> keys;
    for (const QString& part : sort.split(QChar(','), Qt::SkipEmptyParts)) {
        // simplified() reduces runs of blanks to one, so "Vl  Total desc" gives the words Vl,
        // Total and desc. The last one is taken off and the field is sought as "Vl Total".
        QStringList words = part.simplified().split(QChar(' '));
        bool descending = false;
        // A field's name may hold blanks ("Vl Total"): only a last word ASC or DESC is the direction.
        if (words.size() > 1) {
            const QString direction = words.last();
            if (direction.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0) {
                descending = true;
                words.removeLast();
            } else if (direction.compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0) {
                words.removeLast();
            }
        }
        const Field* field = findField(words.join(QChar(' ')));
        // Raised before anything is stored, so an invalid sort leaves the earlier one in force.
        if (!field)
            throw DbError(DbError::Kind::Usage, QStringLiteral("Ordenação inválida: %1").arg(sort));
        keys.push_back({field->index(), descending});
    }
    m_sortText = sort;
    if (isActive())
        checkBrowse();
    // Read after checkBrowse, because posting an edit may move the cursor.
    const int keep = currentRowId();
    d->sortKeys = std::move(keys);
    // On a closed dataset the keys are just kept; the next open applies them through rebuildView.
    if (!isActive())
        return;
    rebuildView();
    const auto it = std::find(d->view.begin(), d->view.end(), keep);
    d->current = it != d->view.end() ? int(it - d->view.begin()) : (d->view.empty() ? -1 : 0);
    notifyDataSet();
}

// --- Master-detail ------------------------------------------------------------------------------

void Dataset::setMaster(Dataset* master)
{
    // The old connections are dropped first, so a dataset follows one master at a time. A null
    // master just detaches it.
    if (d->masterScroll)
        disconnect(d->masterScroll);
    if (d->masterChange)
        disconnect(d->masterChange);
    m_master = master;
    if (!master)
        return;
    // Both a move of the cursor and a change of the record set in the master reload the detail.
    // dataChanged is not connected, so typing into a master field does not.
    d->masterScroll = connect(master, &Dataset::scrolled, this, &Dataset::masterChanged);
    d->masterChange = connect(master, &Dataset::dataSetChanged, this, &Dataset::masterChanged);
    if (master->isActive())
        masterChanged();
}

void Dataset::masterChanged()
{
    if (!m_master || !m_master->isActive()) {
        close();
        return;
    }
    // A master record that is still being inserted does not reload the detail, which stays as it
    // is.
    if (m_master->state() == DatasetState::Insert)
        return;
    for (Param& p : params()) {
        // Parameters named like a field of the master take its current value. The others keep
        // theirs, so a detail may have conditions of its own.
        if (const Field* f = m_master->findField(p.name))
            p.value = f->value();
    }
    // open() returns at once for an open dataset, so the detail has to be closed for the new
    // values to take effect.
    close();
    open();
}

// --- Direct mode ----------------------------------------------------------------------------------

void Dataset::setUpdateTable(const QString& table, const QStringList& keyFields)
{
    // Nothing is checked here; the names are resolved at the first direct write. An empty table
    // name means the table the fields come from, an empty key list its primary key.
    d->updateTableName = table;
    d->updateKeyNames = keyFields;
    d->target.reset();
}

void Dataset::resolveUpdateTarget()
{
    if (d->target)
        return;
    Connection& connection = requireConnection();
    unsigned tableOid = 0;
    if (!d->updateTableName.isEmpty()) {
        // The cast to regclass lets the server resolve the name, by its search path when no schema
        // is given.
        tableOid = unsigned(valueToInteger(
            connection.queryValue(QStringLiteral("select :t::regclass::oid::int8"), {d->updateTableName})));
    } else {
        for (const auto& f : d->fields) {
            // Computed columns have no source table and do not count. Fields of two different
            // tables are refused, because the choice between them would be arbitrary.
            if (f->sourceTableOid() == 0)
                continue;
            if (tableOid != 0 && f->sourceTableOid() != tableOid)
                throw DbError(
                    DbError::Kind::Usage,
                    QStringLiteral("%1: a consulta lê mais de uma tabela; indique a tabela de gravação")
                        .arg(objectName()));
            tableOid = f->sourceTableOid();
        }
    }
    if (tableOid == 0)
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("%1: nenhuma tabela de gravação").arg(objectName()));

    // Returns one row per live column, with its number and whether it is in the primary key. The
    // left join keeps the columns of a table without a primary key, which can still be written
    // when key fields are named.
    const ResultPtr info = connection.run(
        QStringLiteral("select quote_ident(n.nspname) || '.' || quote_ident(c.relname), a.attnum, a.attname, "
                       "coalesce(a.attnum = any(i.indkey), false) from pg_class c "
                       "join pg_namespace n on n.oid = c.relnamespace "
                       "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
                       "left join pg_index i on i.indrelid = c.oid and i.indisprimary "
                       "where c.oid = :oid order by a.attnum"),
        {qlonglong(tableOid)});
    UpdateTarget target;
    PGresult* r = info.get();
    for (int i = 0; i < PQntuples(r); ++i) {
        target.table = QString::fromUtf8(PQgetvalue(r, i, 0));
        const int attnum = std::atoi(PQgetvalue(r, i, 1));
        const QString column = QString::fromUtf8(PQgetvalue(r, i, 2));
        const bool primary = PQgetvalue(r, i, 3)[0] == 't';
        // A field read from this table is matched by column number, so one renamed in the query
        // still finds its column. Any other field is matched by name, letter case aside.
        const auto match =
            std::find_if(d->fields.begin(), d->fields.end(), [&](const std::unique_ptr<Field>& f) {
                return f->sourceTableOid() == tableOid ? f->sourceColumn() == attnum
                                                       : f->name().compare(column, Qt::CaseInsensitive) == 0;
            });
        // Columns without a field in the query are neither written nor checked.
        if (match == d->fields.end())
            continue;
        target.columns.push_back((*match)->index());
        target.columnNames.push_back(pg::quoteIdentifier(column));
        if (d->updateKeyNames.isEmpty() ? primary
                                        : d->updateKeyNames.contains((*match)->name(), Qt::CaseInsensitive))
            target.keys.push_back((*match)->index());
    }
    // Without a key the update and delete statements could not single out one row.
    if (target.keys.empty())
        throw DbError(
            DbError::Kind::Usage,
            QStringLiteral("%1: a tabela de gravação não tem chave entre os campos").arg(objectName()));
    d->target = std::move(target);
}

namespace {

// Builds the condition that picks the record and appends its values to the list. Each marker takes
// its number from the length of the list, so with one value present the first key is written as
// :k1.
QString keyCondition(const UpdateTarget& t, QVariantList& values, const std::function<Variant(int)>& keyValue)
{
    QStringList parts;
    for (int key : t.keys) {
        // Found in every case, because resolveUpdateTarget adds a key only together with its
        // column.
        const auto pos = std::find(t.columns.begin(), t.columns.end(), key) - t.columns.begin();
        parts << QStringLiteral("%1 = :k%2").arg(t.columnNames[std::size_t(pos)]).arg(values.size());
        values << keyValue(key);
    }
    return parts.join(QStringLiteral(" and "));
}

}  // namespace

void Dataset::postDirect()
{
    resolveUpdateTarget();
    const UpdateTarget& t = *d->target;
    Connection& connection = requireConnection();
    QVariantList values;
    if (m_state == DatasetState::Insert) {
        QStringList columns, markers;
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            const Variant& v = d->buffer[std::size_t(t.columns[i])];
            // Columns without a value are left out, so that the server applies their defaults
            // instead of storing NULL.
            if (isNullValue(v))
                continue;
            columns << t.columnNames[i];
            markers << QStringLiteral(":v%1").arg(values.size());
            values << v;
        }
        // An insert without columns needs its own syntax. Both forms return the whole row, which
        // is read back below.
        const QString sql =
            columns.isEmpty()
                ? QStringLiteral("insert into %1 default values returning *").arg(t.table)
                : QStringLiteral("insert into %1 (%2) values (%3) returning *")
                      .arg(t.table, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
        const ResultPtr result = connection.run(sql, values);
        PGresult* r = result.get();
        // Server defaults (serial keys, default values) come back into the record.
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            const QByteArray name = t.columnNames[i]
                                        .mid(1, t.columnNames[i].size() - 2)
                                        .replace(QStringLiteral("\"\""), QStringLiteral("\""))
                                        .toUtf8();
            // PQfnumber folds an unquoted name to lower case, so without the quotes a column like
            // "Total" would not be found.
            const int col = PQfnumber(r, ("\"" + name + "\"").constData());
            if (col < 0)
                continue;
            const int field = t.columns[i];
            // Written into the buffer, which post() then moves into the row, so the record shows
            // generated keys right away.
            d->buffer[std::size_t(field)] = PQgetisnull(r, 0, col)
                                                ? Variant()
                                                : pg::parseText(PQgetvalue(r, 0, col), PQgetlength(r, 0, col),
                                                                d->fields[std::size_t(field)]->dataType());
        }
        return;
    }
    const int rowId = d->editRow;
    QStringList assignments;
    // Optimistic check: each changed column must still hold the value read, so that a change
    // another session saved in the meantime is never overwritten without a word.
    QStringList unchanged;
    QVariantList readValues;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const int field = t.columns[i];
        const Variant& now = d->buffer[std::size_t(field)];
        const Variant before = committedOrOriginal(rowId, field);
        // Two nulls count as equal and a null differs from any value. Columns that did not change
        // are neither written nor checked.
        const bool same = isNullValue(now) ? isNullValue(before)
                                           : (!isNullValue(before) && compareValues(now, before) == 0);
        if (same)
            continue;
        assignments << QStringLiteral("%1 = :v%2").arg(t.columnNames[i]).arg(values.size());
        values << now;
        // A plain "=" is never true for a NULL, so a column that was read as NULL needs this form
        // to pass the check.
        unchanged << QStringLiteral("%1 is not distinct from :o%2").arg(t.columnNames[i]).arg(i);
        readValues << before;
    }
    // Nothing differs from the stored record, so no statement is sent and post() goes on as after
    // a successful write.
    if (assignments.isEmpty())
        return;
    // The key values are those from before the edit, so a record whose key was changed is still
    // found under the old one.
    QString where = keyCondition(t, values, [&](int key) { return committedOrOriginal(rowId, key); });
    where += QStringLiteral(" and ") + unchanged.join(QStringLiteral(" and "));
    // The list has no names, so its values must follow the markers of the text: new values, keys,
    // old values. With the columns id, nome and total and only total changed, the text is "total =
    // :v0", "id = :k1" and "total is not distinct from :o2", for new total, id and old total.
    values << readValues;
    const qint64 affected =
        connection.execute(QStringLiteral("update %1 set %2 where %3")
                               .arg(t.table, assignments.join(QStringLiteral(", ")), where),
                           values);
    // No row is hit when the record was deleted or one of the checked columns changed in the
    // meantime. The exception leaves the edit pending in post().
    if (affected != 1)
        throw DbError(
            DbError::Kind::Server,
            QStringLiteral("O registro não foi gravado: outro usuário o alterou ou excluiu depois que ele foi "
                           "lido. Cancele e leia-o de novo."));
}

void Dataset::deleteDirect()
{
    resolveUpdateTarget();
    const UpdateTarget& t = *d->target;
    const int rowId = currentRowId();
    QVariantList values;
    // Only the key selects the row; unlike the update, the other columns are not compared.
    // deleteRecord has dropped any edit, so these are the stored key values.
    const QString where = keyCondition(t, values, [&](int key) { return rowValue(rowId, key); });
    const qint64 affected =
        requireConnection().execute(QStringLiteral("delete from %1 where %2").arg(t.table, where), values);
    if (affected != 1)
        throw DbError(DbError::Kind::Server,
                      QStringLiteral("O registro não foi encontrado para exclusão; outro usuário pode tê-lo "
                                     "alterado ou excluído."));
}

}  // namespace korv::db
