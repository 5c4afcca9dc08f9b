/*
 * Turns a function name into a ready call: the name is split into schema and object, its pg_proc
 * row is read, and from that row come the parameter list and a fixed call text. The description
 * sits in the connection's cache, shared by the components there, while a component holds its own
 * list with the values. Before a run the command's inputs are pointed into that list; after it the
 * first row fills the outputs. The catalogue query and its reader agree on columns by position
 * alone, so they must change together.
 */
#include "platform/db/StoredProc.h"

#include <libpq-fe.h>

#include "platform/db/PgValue.h"

namespace korv::db {

// What the catalogue says about one function, kept per connection.
struct ProcedureInfo {
    QString qualifiedName;  // quoted
    bool isProcedure = false;
    bool returnsSet = false;
    QByteArray callSql;
    std::vector<Param> params;    // in the order of the parameter list
    std::vector<int> callInputs;  // indexes into params, in call order
    // The output parameters (indexes into params) and the result column of each (-1 for one the
    // result lacks), found in the first result: the call's text is fixed, and so are its columns.
    struct OutputColumn {
        int param;
        int column;
    };
    std::vector<OutputColumn> outputColumns;
    int outputColumnsFor = -1;  // the length of the parameter list they were found for
};

namespace {

const QString ReturnValueName = QStringLiteral("@RETURN_VALUE");
const QString SizeTable = QStringLiteral("dbo.procedure_param_size");

// Splits an array's text into its items: {integer,"character varying"} gives integer and character
// varying. An unnamed argument arrives as a pair of quotes and stays as an empty item, so the
// items after it keep their positions. An SQL NULL reads as an empty text and gives an empty list.
QStringList arrayItems(const char* text)
{
    QString s = QString::fromUtf8(text);
    if (s.startsWith(QChar('{')))
        s = s.mid(1, s.size() - 2);
    // Skipping empty parts matters for "{}": a function without arguments would otherwise get one
    // item, and so a parameter too many.
    QStringList items = s.split(QChar(','), Qt::SkipEmptyParts);
    for (QString& item : items) {
        if (item.startsWith(QChar('"')))
            item = item.mid(1, item.size() - 2);
    }
    return items;
}

// The letters are those of proargmodes. Both "i" and "v" (variadic) end as inputs;
// procedureFromRow() drops "t" before asking here.
ParamDirection directionOf(const QString& mode)
{
    if (mode == QLatin1String("o"))
        return ParamDirection::Output;
    if (mode == QLatin1String("b"))
        return ParamDirection::InputOutput;
    return ParamDirection::Input;
}

// "[dbo].[STORED_X];1", "KORVELTA.dbo.STORED_X" -> {"dbo", "stored_x"}; the schema may be empty.
std::pair<QString, QString> splitName(const QString& name)
{
    QString bare = name.trimmed();
    const int semicolon = bare.indexOf(QChar(';'));
    if (semicolon >= 0)
        bare = bare.left(semicolon);
    bare.remove(QChar('[')).remove(QChar(']')).remove(QChar('"'));
    const QStringList parts = bare.split(QChar('.'));
    const QString object = parts.last().trimmed().toLower();
    const QString schema = parts.size() > 1 ? parts[parts.size() - 2].trimmed().toLower() : QString();
    return {schema, object};
}

// Whether this database keeps the declared sizes of text parameters (asked once per session).
bool hasSizeTable(Connection& connection)
{
    auto hasTable = connection.cached<bool>(SizeTable);
    if (!hasTable) {
        // Asked once per session, so not prepared: one request instead of two.
        const ResultPtr answer = connection.exec("select to_regclass('" + SizeTable.toUtf8() + "') is not null");
        // Held by pointer so that a "no" is remembered too: a stored false is still a non-null
        // pointer, and the question is not repeated. to_regclass answers NULL for a missing table
        // instead of failing the statement.
        hasTable = std::make_shared<bool>(PQgetvalue(answer.get(), 0, 0)[0] == 't');
        connection.putCached(SizeTable, hasTable);
    }
    return *hasTable;
}

// "name size,name size" as the catalogue query gives them -> {name: size}.
std::map<QString, int> declaredSizes(const char* text)
{
    std::map<QString, int> sizes;
    for (const QString& item : QString::fromUtf8(text).split(QChar(','), Qt::SkipEmptyParts)) {
        // The last space parts name from size, so a name may itself hold spaces: "valor total 40"
        // gives 40 for "valor total".
        const int space = item.lastIndexOf(QChar(' '));
        sizes[item.left(space).remove(QChar('@'))] = item.mid(space + 1).toInt();
    }
    return sizes;
}

// What the catalogue says of a function, one row each: the columns procedureFromRow() reads, then
// the bare name, from pg_proc p joined with its schema n (the caller adds the conditions).
QString catalogueSelect(Connection& connection, const QString& selectWord = QStringLiteral("select"))
{
    // procedureFromRow() reads columns 0 to 9 by number and keepDescriptions() column 10, so the
    // order here is fixed and a new column belongs at the end. Without the size table a NULL text
    // takes column 9, which keeps the positions.
    return selectWord + QStringLiteral(
               " quote_ident(n.nspname) || '.' || quote_ident(p.proname), p.prokind = 'p', p.proretset, "
               "p.prorettype = 'void'::regtype, p.prorettype, coalesce(p.proallargtypes, "
               "p.proargtypes::oid[])::text, "
               "p.proargmodes::text, p.proargnames::text, "
               "array(select format_type(t, null) from unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) "
               "t)::text, "
               "%1, p.proname::text "
               "from pg_proc p join pg_namespace n on n.oid = p.pronamespace ")
        .arg(hasSizeTable(connection)
                 // The table's names are lower case: its key finds them.
                 ? QStringLiteral("(select string_agg(lower(s.param_name) || ' ' || s.size, ',') from %1 s "
                                  "where s.proc_name = lower(n.nspname || '.' || p.proname))")
                       .arg(SizeTable)
                 : QStringLiteral("null::text"));
}

std::shared_ptr<ProcedureInfo> procedureFromRow(PGresult* r, int row);

std::shared_ptr<ProcedureInfo> readProcedure(Connection& connection, const QString& schema,
                                             const QString& name)
{
    // pronargs counts input arguments, so among overloads the one with most inputs is taken.
    // Without a schema the session's search path decides which functions are in view.
    const QString select = catalogueSelect(connection) + QStringLiteral("where p.proname = :name ");
    const ResultPtr result =
        schema.isEmpty()
            ? connection.run(
                  select +
                      QStringLiteral("and pg_function_is_visible(p.oid) order by p.pronargs desc limit 1"),
                  {name})
            : connection.run(
                  select + QStringLiteral("and n.nspname = :schema order by p.pronargs desc limit 1"),
                  {name, schema});
    PGresult* r = result.get();
    if (PQntuples(r) == 0)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Procedimento '%1' não encontrado")
                                                .arg(schema.isEmpty() ? name : schema + QChar('.') + name));
    return procedureFromRow(r, 0);
}

// Builds the parameter list and the call text from one row. A function f(a in integer, b out text)
// is called as "select * from s.f($1::integer)", a procedure of the same form as "call
// s.f($1::integer, null::text)", since CALL wants a place for output arguments and a function call
// refuses one.
std::shared_ptr<ProcedureInfo> procedureFromRow(PGresult* r, int row)
{
    auto info = std::make_shared<ProcedureInfo>();
    info->qualifiedName = QString::fromUtf8(PQgetvalue(r, row, 0));
    info->isProcedure = PQgetvalue(r, row, 1)[0] == 't';
    info->returnsSet = PQgetvalue(r, row, 2)[0] == 't';
    const bool isVoid = PQgetvalue(r, row, 3)[0] == 't';
    const unsigned returnType = unsigned(std::atol(PQgetvalue(r, row, 4)));
    const QStringList types = arrayItems(PQgetvalue(r, row, 5));
    const QStringList modes = arrayItems(PQgetvalue(r, row, 6));
    const QStringList names = arrayItems(PQgetvalue(r, row, 7));
    QStringList typeNames = arrayItems(PQgetvalue(r, row, 8));
    const auto sizes = declaredSizes(PQgetvalue(r, row, 9));

    bool hasOutput = false;
    QStringList callArgs;
    for (int i = 0; i < types.size(); ++i) {
        // proargmodes is NULL when the arguments are all inputs, so a missing entry means "i".
        const QString mode = i < modes.size() ? modes[i] : QStringLiteral("i");
        if (mode == QLatin1String("t") || (info->returnsSet && mode == QLatin1String("o")))
            continue;  // result columns, not parameters
        const QString argName =
            i < names.size() && !names[i].isEmpty() ? names[i] : QStringLiteral("$%1").arg(i + 1);
        Param p;
        p.name = QChar('@') + argName.toUpper();
        p.direction = directionOf(mode);
        p.typeOid = types[i].toUInt();
        p.dataType = pg::fieldType(p.typeOid);
        const auto size = sizes.find(argName.toLower());
        p.size = size != sizes.end() ? size->second : 0;
        hasOutput = hasOutput || p.isOutput();
        const int index = int(info->params.size());
        if (p.isInput()) {
            info->callInputs.push_back(index);
            // The placeholder's number is the count of inputs so far, not i: for in, out, in the
            // placeholders are $1 and $2 while callInputs holds 0 and 2. The cast states the
            // argument's type, so overloads are told apart although values travel as text.
            callArgs << QStringLiteral("$%1::%2").arg(info->callInputs.size()).arg(typeNames.value(i));
        } else if (info->isProcedure) {
            callArgs << QStringLiteral("null::%1").arg(typeNames.value(i));
        }
        info->params.push_back(std::move(p));
    }
    const QString args = callArgs.join(QStringLiteral(", "));
    if (info->isProcedure) {
        info->callSql = QStringLiteral("call %1(%2)").arg(info->qualifiedName, args).toUtf8();
    } else if (info->returnsSet || hasOutput) {
        // Selecting from the function spreads its output arguments over columns of their own,
        // which afterExecute() finds by name; a plain select would pack several into one composite
        // column.
        info->callSql = QStringLiteral("select * from %1(%2)").arg(info->qualifiedName, args).toUtf8();
    } else {
        info->callSql = QStringLiteral("select %1(%2)").arg(info->qualifiedName, args).toUtf8();
        if (!isVoid) {
            Param result;
            result.name = ReturnValueName;
            result.direction = ParamDirection::ReturnValue;
            result.typeOid = returnType;
            result.dataType = pg::fieldType(returnType);
            // The return value goes to the front, so the indexes collected before it move up by
            // one: callInputs 0, 1 become 1, 2.
            info->params.insert(info->params.begin(), std::move(result));
            for (int& input : info->callInputs)
                ++input;
        }
    }
    return info;
}

}  // namespace

StoredProc::StoredProc(QObject* parent) : Dataset(parent) {}

StoredProc::StoredProc(Connection* connection, const QString& procedureName, QObject* parent)
    : Dataset(parent)
{
    setConnection(connection);
    setProcedureName(procedureName);
}

StoredProc::~StoredProc() = default;

void StoredProc::setProcedureName(const QString& name)
{
    // Assigning the same text again keeps the parameter values already set; another spelling of
    // the same function counts as a new name.
    if (name == m_procedureName)
        return;
    close();
    m_procedureName = name;
    m_parametersRead = false;
    m_info.reset();
    paramList().clear();
}

QString StoredProc::functionName() const
{
    const auto [schema, name] = splitName(m_procedureName);
    return schema.isEmpty() ? name : schema + QChar('.') + name;
}

namespace {

QString cacheKey(const QString& schema, const QString& name)
{
    // A name without schema has a key of its own, "proc:.stored_x" beside "proc:dbo.stored_x",
    // because the search path could lead it to another function.
    return QStringLiteral("proc:") + schema + QChar('.') + name;
}

std::shared_ptr<ProcedureInfo> procedureInfo(Connection& connection, const QString& procedureName)
{
    const auto [schema, name] = splitName(procedureName);
    const QString key = cacheKey(schema, name);
    auto info = connection.cached<ProcedureInfo>(key);
    if (!info) {
        // A failed read throws past putCached(), so a function created later in the session is
        // found on the next try.
        info = readProcedure(connection, schema, name);
        connection.putCached(key, info);
    }
    return info;
}

}  // namespace

// distinct on keeps the first row of a name, and the order puts the overload with most inputs
// there. Building the text can itself send a query, when hasSizeTable() has no answer for this
// session yet.
QString StoredProc::describingStatement(Connection& connection, int namesParameter)
{
    // As readProcedure() finds a name without schema: the visible function with most arguments.
    return catalogueSelect(connection, QStringLiteral("select distinct on (p.proname)")) +
           QStringLiteral("where p.proname = any ($%1::text[]) and pg_function_is_visible(p.oid) "
                          "order by p.proname, p.pronargs desc")
               .arg(namesParameter);
}

void StoredProc::keepDescriptions(Connection& connection, pg_result* result)
{
    const int nameColumn = 10;
    if (PQnfields(result) <= nameColumn)
        return;
    for (int row = 0; row < PQntuples(result); ++row) {
        if (PQgetisnull(result, row, 0))
            continue;
        connection.putCached(cacheKey(QString(), QString::fromUtf8(PQgetvalue(result, row, nameColumn))),
                             procedureFromRow(result, row));
    }
}

const ProcedureInfo& StoredProc::info()
{
    Connection& connection = requireConnection();
    if (m_info && connection.hasHandle() && m_infoSession == connection.sessionNumber())
        return *m_info;
    connection.handle();  // a new session forgets the facts of the old one: open it first
    if (!m_info || m_infoSession != connection.sessionNumber()) {
        m_info = procedureInfo(connection, m_procedureName);
        m_infoSession = connection.sessionNumber();
    }
    return *m_info;
}

void StoredProc::refreshParameters()
{
    // Sends info() back to the connection's cache, which still answers without a catalogue query
    // when it holds the function.
    m_info.reset();
    // Fetched before the list is cleared: if this throws, the parameters and their values stay as
    // they were.
    const ProcedureInfo& procedure = info();
    Params& list = paramList();
    Params previous = list;
    list.clear();
    list.reserve(int(procedure.params.size()));
    for (Param p : procedure.params) {
        // The value alone carries over. Size, type and direction come from the description again,
        // replacing a size set by hand.
        if (const Param* old = previous.isEmpty() ? nullptr : previous.find(p.name))
            p.value = old->value;
        list.append(std::move(p));
    }
    m_returnsSet = procedure.returnsSet;
    m_parametersRead = true;
}

void StoredProc::ensureParameters()
{
    if (!m_parametersRead)
        refreshParameters();
}

Params& StoredProc::params()
{
    ensureParameters();
    return paramList();
}

bool StoredProc::returnsSet()
{
    ensureParameters();
    return m_returnsSet;
}

void StoredProc::buildCommand(Command& command)
{
    ensureParameters();
    const ProcedureInfo& procedure = info();
    Params& list = paramList();
    const Param* first = list.isEmpty() ? nullptr : &list[0];
    // The command of the last call stands while it is this function's call and the list its
    // inputs point into is where it was (the command's text keeps the call it was built for alive).
    if (command.sql.constData() == procedure.callSql.constData() && m_commandListStart == first &&
        m_commandListSize == list.count() && command.inputs.size() == procedure.callInputs.size())
        return;
    // This copy shares its bytes with callSql, which lets the pointer comparison above recognise
    // the call next time.
    command.sql = procedure.callSql;
    command.inputs.clear();
    for (int index : procedure.callInputs)
        command.inputs.push_back(&list[index]);
    m_commandListStart = first;
    m_commandListSize = list.count();
}

namespace {

std::vector<ProcedureInfo::OutputColumn> outputColumnsOf(const Params& params, PGresult* r)
{
    std::vector<ProcedureInfo::OutputColumn> columns;
    for (int i = 0; i < params.count(); ++i) {
        const Param& p = params[i];
        if (!p.isOutput())
            continue;
        // PQfnumber folds an unquoted name to lower case and takes a quoted one as it stands, so
        // "@P_TOTAL" is asked for as p_total in quotes. The return value needs no name: its select
        // has a single column.
        const int column = p.direction == ParamDirection::ReturnValue
                               ? 0
                               : PQfnumber(r, ("\"" + p.name.mid(1).toLower().toUtf8() + "\"").constData());
        columns.push_back({i, column < PQnfields(r) ? column : -1});
    }
    return columns;
}

}  // namespace

void StoredProc::afterExecute(const ResultPtr& result)
{
    if (m_returnsSet)
        return;
    PGresult* r = result.get();
    Params& list = paramList();
    // Kept in the shared description, so later calls of this function on the connection skip the
    // lookup unless their list has another length.
    if (m_info->outputColumnsFor != list.count()) {
        m_info->outputColumns = outputColumnsOf(list, r);
        m_info->outputColumnsFor = list.count();
    }
    const bool hasRow = PQntuples(r) > 0;
    for (const ProcedureInfo::OutputColumn& output : m_info->outputColumns) {
        Param& p = list[output.param];
        const int col = output.column;
        // No row, no column and a NULL all clear the value, so an earlier call's result cannot
        // pass for this one's.
        if (!hasRow || col < 0 || PQgetisnull(r, 0, col)) {
            p.value = Variant();
            continue;
        }
        pg::parseTextInto(PQgetvalue(r, 0, col), PQgetlength(r, 0, col), p.dataType, p.value);
    }
}

// Values are matched by name, outputs included, and a name this list lacks is skipped.
// other.params() may read the catalogue over the other component's connection if its list was not
// read yet.
void StoredProc::copyFrom(StoredProc& other)
{
    setProcedureName(other.procedureName());
    ensureParameters();
    for (const Param& source : other.params()) {
        if (Param* mine = params().find(source.name))
            mine->value = source.value;
    }
}

}  // namespace korv::db
