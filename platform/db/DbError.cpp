/*
 * Turns a failed PostgreSQL result into an error that can be told twice: as a Portuguese sentence
 * for the user and as one line for the log. ServerDiagnostics copies the fields of the result into
 * strings, DbError keeps them beside the message and SQLSTATE, and userMessage() picks a text by
 * that state. The texts get their table and column names through Names, which asks a namer
 * function first and falls back to a caption made from the database name. A default namer is
 * shared by the whole process and serves calls that bring none of their own.
 */
#include "platform/db/DbError.h"
#include "platform/db/Caption.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace korv::db {

namespace {

QString resultField(const pg_result* result, int code)
{
    // libpq returns null for a field the server did not send, so an absent field and a null result
    // both end as an empty string, which the code below tests with isEmpty().
    const char* text = result ? PQresultErrorField(result, code) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

// --- Names --------------------------------------------------------------------------------------

// A key column as the server lists it: an expression index gives "upper((usuario)::text)".
QString bareColumn(QString column)
{
    // Traced on "upper((usuario)::text)": removing the call leaves "(usuario)::text)", removing
    // the cast leaves "(usuario))", and dropping the parentheses leaves "usuario". The cast
    // pattern admits spaces so that "::character varying" goes as a whole.
    static const QRegularExpression call(QStringLiteral("\\w+\\("));
    static const QRegularExpression cast(QStringLiteral("::[\\w ]+"));
    column.remove(call).remove(cast).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    return column.trimmed();
}

// Looks up display names within the schema of one error. It keeps a reference to the namer, so it
// must not outlive the function it was given; userMessage() uses it as a local.
class Names {
public:
    Names(const DbObjectNamer& namer, const ServerDiagnostics& d) : m_namer(namer), m_schema(d.schema) {}

    QString table(const QString& table) const
    {
        return ask(DbObjectKind::Table, table, table, columnCaption(table));
    }
    QString column(const QString& table, const QString& column) const
    {
        // The bare name serves both the namer and the caption, so a column inside an index
        // expression is found under its plain name.
        const QString bare = bareColumn(column);
        return ask(DbObjectKind::Column, table, bare, columnCaption(bare));
    }
    // "Sigla = SP", or "Grupo, Usuário = 1, ADMIN" for a key of several columns.
    QString key(const QString& table, const QString& columns, const QString& values) const
    {
        QStringList names;
        // Columns are named one by one, while the values stay the single text the server sent, in
        // the same order.
        for (const QString& c : columns.split(QStringLiteral(", ")))
            names << column(table, c);
        return names.join(QStringLiteral(", ")) + QStringLiteral(" = ") + values;
    }
    QString constraint(const QString& table, const QString& constraint) const
    {
        // The empty fallback tells checkViolation() that no text is known for the constraint.
        return ask(DbObjectKind::Constraint, table, constraint, QString());
    }

private:
    QString ask(DbObjectKind kind, const QString& table, const QString& name, const QString& fallback) const
    {
        // An empty name is not put to the namer; the fallback is returned at once.
        if (m_namer && !name.isEmpty()) {
            try {
                // An answer of blanks alone counts as no answer, because it is trimmed before the
                // test.
                const QString known = m_namer(kind, m_schema, table, name).trimmed();
                if (!known.isEmpty())
                    return known;
            } catch (...) {
                // Naming is a courtesy: the database's own name will do.
            }
        }
        return fallback;
    }

    const DbObjectNamer& m_namer;
    QString m_schema;
};

// "Key (sigla)=(SP) is still referenced from table \"cidade\"." and its relatives.
struct KeyDetail {
    QString columns;
    QString values;
    QString otherTable;
};

// Splits the server's English detail text into its parts. `tail` is a regular expression, and its
// group, if it has one, becomes otherTable. "Key (sigla)=(SP) already exists." gives columns
// "sigla", values "SP" and no other table. Other wording gives nullopt, and the callers then use a
// more general sentence.
std::optional<KeyDetail> keyDetail(const QString& detail, const QString& tail)
{
    // The groups are greedy, so parentheses within the columns, as in "upper((usuario)::text)",
    // stay part of the capture. The end is not anchored, which lets the final full stop pass.
    const QRegularExpression form(QStringLiteral("^Key \\((.*)\\)=\\((.*)\\) ") + tail);
    const auto m = form.match(detail.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return KeyDetail{m.captured(1), m.captured(2), m.lastCapturedIndex() >= 3 ? m.captured(3) : QString()};
}

// --- Texts per SQLSTATE ------------------------------------------------------------------------

QString uniqueViolation(const ServerDiagnostics& d, const Names& names)
{
    const QString table = names.table(d.table);
    // Both texts go into one arg() call, which replaces in a single pass: a "%1" inside a stored
    // value stays as it is, where chained calls would take it for a place marker.
    if (const auto key = keyDetail(d.detail, QStringLiteral("already exists")))
        return QStringLiteral("Registro duplicado: já existe %1 com %2.")
            .arg(table, names.key(d.table, key->columns, key->values));
    if (d.table.isEmpty())
        return QStringLiteral("Registro duplicado: este registro já está cadastrado.");
    return QStringLiteral("Registro duplicado: este registro de %1 já está cadastrado.").arg(table);
}

QString foreignKeyViolation(const QString& message, const ServerDiagnostics& d, const Names& names)
{
    // The server names the referencing table in the diagnostics; the referenced one in the texts.
    if (const auto key = keyDetail(d.detail, QStringLiteral("is still referenced from table \"([^\"]+)\""))) {
        static const QRegularExpression onTable(QStringLiteral("^update or delete on table \"([^\"]+)\""));
        // The table whose row was to be changed or deleted owns the key in the detail, so its name
        // also qualifies the key's columns below.
        const QString referenced = onTable.match(message).captured(1);
        const QString user = key->otherTable.isEmpty() ? d.table : key->otherTable;
        return QStringLiteral(
                   "Não é possível excluir nem alterar a chave de %1 com %2: o registro ainda é usado em "
                   "%3.")
            .arg(names.table(referenced), names.key(referenced, key->columns, key->values),
                 names.table(user));
    }
    // Here the key belongs to the referencing table, so its columns are named through d.table.
    // With "Key (uf)=(XX) is not present in table "estado"." the other table is the one that lacks
    // the value.
    if (const auto key = keyDetail(d.detail, QStringLiteral("is not present in table \"([^\"]+)\""))) {
        return QStringLiteral("%1 não existe em %2 (informado em %3).")
            .arg(names.key(d.table, key->columns, key->values), names.table(key->otherTable),
                 names.table(d.table));
    }
    // Without a readable detail, the opening words of the message still tell the two directions
    // apart.
    if (message.startsWith(QLatin1String("update or delete")))
        return QStringLiteral("Não é possível excluir nem alterar este registro: ele ainda é usado em %1.")
            .arg(names.table(d.table));
    return QStringLiteral("Um valor informado em %1 não existe no cadastro ao qual se refere.")
        .arg(names.table(d.table));
}

QString notNullViolation(const ServerDiagnostics& d, const Names& names)
{
    if (d.column.isEmpty())
        return QStringLiteral("Um campo obrigatório não foi preenchido.");
    return QStringLiteral("O campo \"%1\" de %2 é obrigatório.")
        .arg(names.column(d.table, d.column), names.table(d.table));
}

QString checkViolation(const ServerDiagnostics& d, const Names& names)
{
    // What the namer returns for a constraint is shown as the entire message, so it has to be a
    // full sentence and not just a name.
    const QString rule = names.constraint(d.table, d.constraint);
    if (!rule.isEmpty())
        return rule;
    // Each optional part carries its own leading space, so leaving one out leaves no gap in the
    // sentence.
    const QString where = d.table.isEmpty() ? QString() : QStringLiteral(" em %1").arg(names.table(d.table));
    const QString which =
        d.constraint.isEmpty() ? QString() : QStringLiteral(" (regra %1)").arg(d.constraint);
    return QStringLiteral("Um valor informado não é aceito%1%2.").arg(where, which);
}

QString valueTooLong(const QString& message, const QString& valueName)
{
    // The limit is taken from the type in the message: "character varying(30)" gives 30. A message
    // without such a number yields a sentence without the limit.
    static const QRegularExpression length(QStringLiteral("\\((\\d+)\\)"));
    const QString size = length.match(message).captured(1);
    const QString limit = size.isEmpty() ? QString() : QStringLiteral(" (no máximo %1 caracteres)").arg(size);
    if (valueName.isEmpty())
        return QStringLiteral("Um valor informado é maior do que o campo permite%1.").arg(limit);
    return QStringLiteral("O valor informado em \"%1\" é maior do que o campo permite%2.")
        .arg(valueName, limit);
}

QString numberOutOfRange(const QString& valueName)
{
    if (valueName.isEmpty())
        return QStringLiteral("Um número informado é grande demais para o campo.");
    return QStringLiteral("O número informado em \"%1\" é grande demais para o campo.").arg(valueName);
}

bool isConnectionState(const QString& state)
{
    // Class 08 is matched by prefix, but class 57 by single codes, since 57014, a cancelled
    // statement, belongs to it too and has its own text in userMessage().
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
           state == QLatin1String("57P02") || state == QLatin1String("57P03");
}

}  // namespace

ServerDiagnostics ServerDiagnostics::fromResult(const pg_result* result)
{
    ServerDiagnostics d;
    d.detail = resultField(result, PG_DIAG_MESSAGE_DETAIL);
    d.hint = resultField(result, PG_DIAG_MESSAGE_HINT);
    d.context = resultField(result, PG_DIAG_CONTEXT);
    d.schema = resultField(result, PG_DIAG_SCHEMA_NAME);
    d.table = resultField(result, PG_DIAG_TABLE_NAME);
    d.column = resultField(result, PG_DIAG_COLUMN_NAME);
    d.dataType = resultField(result, PG_DIAG_DATATYPE_NAME);
    d.constraint = resultField(result, PG_DIAG_CONSTRAINT_NAME);
    return d;
}

// The base class holds the message as UTF-8 for what(), while m_message keeps the QString that the
// texts are built from.
DbError::DbError(Kind kind, const QString& message, const QString& sqlState, ServerDiagnostics diagnostics)
    : std::runtime_error(message.toStdString()),
      m_kind(kind),
      m_message(message),
      m_sqlState(sqlState),
      m_diagnostics(std::move(diagnostics))
{}

namespace {

DbObjectNamer& defaultNamer()
{
    // Being local, the namer is constructed at the first call, so setDefaultNamer() works even
    // during static initialization. It starts empty, which makes Names use its fallbacks.
    static DbObjectNamer namer;
    return namer;
}

}  // namespace

// Replaces the namer for later messages; an empty function brings back the plain captions. The
// assignment takes no lock, so it belongs before other threads start asking for messages.
void DbError::setDefaultNamer(DbObjectNamer namer)
{
    defaultNamer() = std::move(namer);
}

QString DbError::userMessage(const DbObjectNamer& givenNamer) const
{
    // A given namer replaces the default entirely: where it has no answer, the caption is used and
    // the default is not asked.
    const DbObjectNamer& namer = givenNamer ? givenNamer : defaultNamer();
    // Tested before the kind, so that a server error such as 57P01 is also told as a lost
    // connection and not by its raw message.
    if (m_kind == Kind::ConnectionLost || isConnectionState(m_sqlState)) {
        if (m_sqlState == QLatin1String("08001"))
            return QStringLiteral(
                "Não foi possível conectar ao banco de dados: o servidor não responde ou recusou "
                "a conexão. Verifique a rede e tente novamente.");
        return QStringLiteral("A conexão com o banco de dados foi perdida. Tente novamente em instantes.");
    }
    // Errors of other kinds show their own message; the SQLSTATE texts below apply to server
    // errors alone.
    if (m_kind != Kind::Server)
        return m_message;
    const Names names(namer, m_diagnostics);
    const QString& state = m_sqlState;
    if (state == QLatin1String("23505"))
        return uniqueViolation(m_diagnostics, names);
    if (state == QLatin1String("23503"))
        return foreignKeyViolation(m_message, m_diagnostics, names);
    if (state == QLatin1String("23502"))
        return notNullViolation(m_diagnostics, names);
    if (state == QLatin1String("23514"))
        return checkViolation(m_diagnostics, names);
    if (state == QLatin1String("22001"))
        return valueTooLong(m_message, m_valueName);
    if (state == QLatin1String("22003"))
        return numberOutOfRange(m_valueName);
    // Deadlock, lock not available and serialization failure share one text because trying again
    // can succeed after each of them.
    if (state == QLatin1String("40P01") || state == QLatin1String("55P03") || state == QLatin1String("40001"))
        return QStringLiteral("O registro está em uso por outro usuário. Tente novamente.");
    if (state == QLatin1String("22012"))
        return QStringLiteral("Divisão por zero em um cálculo: verifique os valores informados.");
    if (state == QLatin1String("22008"))
        return QStringLiteral("Data ou hora fora do intervalo válido.");
    if (state == QLatin1String("22007"))
        return QStringLiteral("Data ou hora em formato inválido.");
    if (state == QLatin1String("22P02"))
        return QStringLiteral("Um valor informado não está no formato esperado.");
    if (state == QLatin1String("57014"))
        return QStringLiteral("A operação demorou mais do que o tempo permitido e foi cancelada.");
    if (state == QLatin1String("42501"))
        return QStringLiteral("O usuário do banco de dados não tem permissão para esta operação.");
    // Our own functions raise their rules in Portuguese (P0001); anything else is shown as it came.
    return m_message;
}

// Joins the parts that are present with "; ", using raw database names and not the namer, so that
// a log entry can be matched with the schema.
QString DbError::logText() const
{
    QStringList parts;
    if (!m_sqlState.isEmpty())
        parts << m_sqlState;
    parts << m_message;
    const ServerDiagnostics& d = m_diagnostics;
    if (!d.detail.isEmpty())
        parts << QStringLiteral("detail: ") + d.detail;
    if (!d.table.isEmpty())
        parts << QStringLiteral("table: ") + d.schema + QLatin1Char('.') + d.table;
    if (!d.column.isEmpty())
        parts << QStringLiteral("column: ") + d.column;
    if (!d.constraint.isEmpty())
        parts << QStringLiteral("constraint: ") + d.constraint;
    if (!m_valueName.isEmpty())
        parts << QStringLiteral("value of: ") + m_valueName;
    // The context has a line for each level of nested calls; joining them with " | " keeps it on
    // one line. The replacement works on a copy, as it changes the string in place.
    if (!d.context.isEmpty())
        parts << QStringLiteral("context: ") +
                     QString(d.context).replace(QLatin1Char('\n'), QLatin1String(" | "));
    return parts.join(QStringLiteral("; "));
}

// Returns a new error with the same kind, SQLSTATE and diagnostics, its message led by the field:
// "Value too long" for "Nome" becomes "Campo "Nome": value too long". The first letter is lowered
// because it now follows a colon.
DbError namedValueError(const DbError& error, const QString& name)
{
    QString text = error.message();
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    DbError named(error.kind(), QStringLiteral("Campo \"%1\": %2").arg(name, text), error.sqlState(),
                  error.diagnostics());
    // The constructor takes no value name, so it is set here. userMessage() needs it for 22001 and
    // 22003, whose sentences name the field from it and not from the message.
    named.setValueName(name);
    return named;
}

}  // namespace korv::db
