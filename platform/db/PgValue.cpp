/*
 * Turns the text in which PostgreSQL sends values into Variants, writes parameter values as text
 * for the server, and rewrites `:name` markers to `$1`, `$2`. On reading, columnType picks a
 * FieldType from a column's OID and type modifier, and parseText or parseTextInto reads a value by
 * such a type. On writing, writeParamText has shortcuts into the caller's buffer for common types
 * and leaves the rest to paramText. Rewritten SQL is kept per thread, found by its original text.
 */
#include "platform/db/PgValue.h"

#include "platform/db/DbError.h"

#include <QHash>
#include <charconv>
#include <cstring>
#include <cstdlib>

namespace korv::db::pg {

namespace {

// Built-in types have the same OID on every PostgreSQL server, so these can be constants; a type
// added by an extension falls to the default of fieldType.
enum Oid : unsigned {
    BoolOid = 16,
    ByteaOid = 17,
    CharOid = 18,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
    UuidOid = 2950,
};

// PostgreSQL adds four bytes for a length header to the type modifier: varchar(20) arrives as 24.
constexpr int VarHeader = 4;

[[noreturn]] void unreadableNumber(const char* text, int length)
{
    throw DbError(DbError::Kind::InvalidValue,
                  QStringLiteral("O servidor devolveu um número que não pode ser lido: '%1'.")
                      .arg(QString::fromUtf8(text, std::min(length, 40))),
                  QStringLiteral("22003"));
}

// A number the server sends is read whole or refused: a half-read value would pass as data.
template <class T>
T parseNumber(const char* text, int length)
{
    T value{};
    const auto [end, error] = std::from_chars(text, text + length, value);
    // from_chars stops at the first character that does not fit and still reports success, so
    // "12a" is caught by the end check; an empty text, or 2147483648 for an int, is caught by the
    // error.
    if (error != std::errc() || end != text + length)
        unreadableNumber(text, length);
    return value;
}

Currency parseCurrency(const char* text, int length)
{
    const std::optional<Currency> value = Currency::fromSqlText(text, length);
    if (!value)
        unreadableNumber(text, length);
    return *value;
}

int digits(const char* p, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + (p[i] - '0');
    return value;
}

QDate parseDate(const char* p, int length)
{
    if (length < 10)
        return QDate::fromString(QString::fromLatin1(p, length), Qt::ISODate);
    return QDate(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
}

QTime parseTime(const char* p, int length)
{
    if (length < 8)
        return {};
    int ms = 0;
    if (length > 9 && p[8] == '.') {
        int scale = 100;
        // Digits weigh 100, 10 and 1, so ".5" gives 500 ms and ".123456" gives 123: further digits
        // are cut, not rounded.
        for (int i = 9; i < length && i < 12 && p[i] >= '0' && p[i] <= '9'; ++i, scale /= 10)
            ms += (p[i] - '0') * scale;
    }
    return QTime(digits(p, 2), digits(p + 3, 2), digits(p + 6, 2), ms);
}

QDateTime parseTimestamp(const char* p, int length, bool withZone)
{
    // "infinity" is too short and a five-digit year has no dash at index 4; both are left to Qt.
    if (length < 19 || p[4] != '-')
        return QDateTime::fromString(QString::fromLatin1(p, length), Qt::ISODateWithMs);
    const QDate date = parseDate(p, 10);
    if (!withZone)
        return QDateTime(date, parseTime(p + 11, length - 11));
    // "2024-01-31 08:00:00.123-03" or "+05:30": the zone follows the time.
    int zoneAt = 19;
    // Starting at 19, past the dashes of the date, the search meets the sign of the zone: in the
    // first example it stops at 23, and the time takes the 12 characters before it.
    while (zoneAt < length && p[zoneAt] != '+' && p[zoneAt] != '-')
        ++zoneAt;
    const QTime time = parseTime(p + 11, zoneAt - 11);
    int offsetSeconds = 0;
    if (zoneAt < length) {
        const int sign = p[zoneAt] == '-' ? -1 : 1;
        const char* z = p + zoneAt + 1;
        const int rest = length - zoneAt - 1;
        // "+05:30" has 5 characters after the sign and gives 5 * 3600 + 30 * 60 = 19800 seconds;
        // "-03" has 2, so no minutes are read, and ends as -10800.
        offsetSeconds = digits(z, 2) * 3600 + (rest >= 5 ? digits(z + 3, 2) * 60 : 0);
        offsetSeconds *= sign;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

QByteArray parseBytea(const char* p, int length)
{
    if (length >= 2 && p[0] == '\\' && p[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(p + 2, length - 2));
    return QByteArray(p, length);
}

bool isIdentStart(QChar c)
{
    // A digit cannot start a marker, so the slice in `a[1:2]` stays as it is.
    return c.isLetter() || c == '_';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}

}  // namespace

FieldType fieldType(unsigned oid)
{
    switch (oid) {
        case BoolOid:
            return FieldType::Boolean;
        case ByteaOid:
            return FieldType::Blob;
        case CharOid:
        case NameOid:
        case BpcharOid:
        case VarcharOid:
            return FieldType::String;
        case TextOid:
            return FieldType::Memo;
        case Int2Oid:
            return FieldType::SmallInt;
        case Int4Oid:
        case OidOid:
            return FieldType::Integer;
        case Int8Oid:
            return FieldType::LargeInt;
        case Float4Oid:
        case Float8Oid:
            return FieldType::Float;
        // A first answer: columnType, which knows the scale, may change it to Float.
        case NumericOid:
            return FieldType::Currency;
        case DateOid:
            return FieldType::Date;
        case TimeOid:
            return FieldType::Time;
        case TimestampOid:
        case TimestamptzOid:
            return FieldType::DateTime;
        case UuidOid:
            return FieldType::Guid;
        default:
            return FieldType::String;  // citext, domains of text and anything else arrive as text
    }
}

ColumnType columnType(unsigned oid, int typmod)
{
    ColumnType c;
    c.type = fieldType(oid);
    if ((oid == VarcharOid || oid == BpcharOid) && typmod >= VarHeader)
        c.size = typmod - VarHeader;
    if (oid == NumericOid && typmod >= VarHeader) {
        // numeric(12,2) arrives as (12 << 16) + 2 + 4 = 786438: the upper half gives precision 12,
        // the lower scale 2. Plain numeric, with modifier -1, skips this and stays Currency.
        c.precision = ((typmod - VarHeader) >> 16) & 0xffff;
        c.scale = (typmod - VarHeader) & 0xffff;
        if (c.scale > 4)
            c.type = FieldType::Float;
    }
    if (oid == UuidOid)
        c.size = 38;
    return c;
}

// No case here yields a null for an empty text, so the caller has to tell nulls apart before
// calling.
Variant parseText(const char* text, int length, FieldType type)
{
    switch (type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
            return Variant(parseNumber<int>(text, length));
        case FieldType::LargeInt:
            return Variant(qlonglong(parseNumber<qint64>(text, length)));
        case FieldType::Float:
            // Not strtod: the application's C locale may take the comma as its decimal point.
            return Variant(parseNumber<double>(text, length));
        case FieldType::Currency:
            return Variant::fromValue(parseCurrency(text, length));
        case FieldType::Boolean:
            return Variant(length > 0 && text[0] == 't');
        case FieldType::Date:
            return Variant(parseDate(text, length));
        case FieldType::Time:
            return Variant(parseTime(text, length));
        case FieldType::DateTime:
            return Variant(parseTimestampText(text, length));
        case FieldType::Blob:
            return Variant(parseBytea(text, length));
        default:
            return Variant(QString::fromUtf8(text, length));
    }
}

void parseTextInto(const char* text, int length, FieldType type, Variant& value)
{
    // Writing over a value that already has the right type spares building a new Variant. An
    // unreadable number throws before the assignment, so the old value stays.
    if (type == FieldType::Currency && value.metaType() == QMetaType::fromType<Currency>()) {
        *static_cast<Currency*>(value.data()) = parseCurrency(text, length);
        return;
    }
    if (type == FieldType::Integer && value.typeId() == QMetaType::Int) {
        *static_cast<int*>(value.data()) = parseNumber<int>(text, length);
        return;
    }
    value = parseText(text, length, type);
}

QDate parseDateText(const char* text, int length)
{
    return parseDate(text, length);
}

QDateTime parseTimestampText(const char* text, int length)
{
    // Date and time take 19 characters; in a longer text, a sign third from the end ("-03") or
    // sixth ("+05:30") marks a zone. Beyond 19, both places lie past the dashes of the date.
    return parseTimestamp(text, length,
                          length > 19 && (text[length - 3] == '+' || text[length - 3] == '-' ||
                                          text[length - 6] == '+' || text[length - 6] == '-'));
}

QByteArray paramText(const Variant& value, FieldType type, int maxLength)
{
    // A value already of the parameter's type, the common case, is written without a converted copy.
    if (value.metaType() == QMetaType::fromType<Currency>() && (type == FieldType::Currency || type == FieldType::Unknown))
        return static_cast<const Currency*>(value.constData())->toSqlBytes();
    if (value.typeId() == QMetaType::Int &&
        (type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Unknown))
        return QByteArray::number(*static_cast<const int*>(value.constData()));
    const Variant v = convertValue(value, type);
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
            return QByteArray::number(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            // 17 significant digits are enough to read back the same double: 0.1 goes out as
            // 0.10000000000000001.
            return QByteArray::number(v.toDouble(), 'g', 17);
        case QMetaType::QDate: {
            const QDate date = v.toDate();
            if (auto text = fixedDateTimeText(date, {}, "yyyy-MM-dd"))
                return *std::move(text);
            return date.toString(Qt::ISODate).toLatin1();
        }
        case QMetaType::QTime: {
            const QTime time = v.toTime();
            if (auto text = fixedDateTimeText({}, time, "HH:mm:ss.zzz"))
                return *std::move(text);
            return time.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        }
        case QMetaType::QDateTime: {
            const QDateTime moment = v.toDateTime();
            // The date and clock time go out as they stand, without a zone.
            if (auto text = fixedDateTimeText(moment.date(), moment.time(), "yyyy-MM-dd HH:mm:ss.zzz"))
                return *std::move(text);
            return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        }
        case QMetaType::QByteArray:
            return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
        case QMetaType::QString: {
            const QString text = v.toString();
            // Cut first, then checked: a NUL beyond maxLength is dropped with the rest and raises
            // no error.
            return textBytes(maxLength > 0 && text.size() > maxLength ? text.left(maxLength) : text);
        }
        default:
            // The type id of Currency is given at run time, so it cannot be a case label.
            if (v.metaType() == QMetaType::fromType<Currency>())
                return v.value<Currency>().toSqlBytes();
            return v.toString().toUtf8();
    }
}

QByteArray textBytes(const QString& text)
{
    // The server ends a text at its first NUL: what follows would be lost unseen.
    if (text.contains(QChar(0)))
        throw DbError(DbError::Kind::InvalidValue,
                      QStringLiteral("O texto contém um caractere nulo, que o banco de dados não aceita."),
                      QStringLiteral("22021"));
    return text.toUtf8();
}

QByteArray paramText(const Param& param, FieldType type)
{
    // Adds the parameter's name to a refused value; errors of other kinds pass unchanged.
    try {
        return paramText(param.value, type, param.size);
    } catch (const DbError& error) {
        if (error.kind() != DbError::Kind::InvalidValue)
            throw;
        throw namedValueError(error,
                              param.name.startsWith(QLatin1Char('@')) ? param.name.mid(1) : param.name);
    }
}

namespace {

void putBytes(QByteArray& out, const char* text, int length)
{
    out.resize(length);  // keeps the room of a buffer not shared
    std::memcpy(out.data(), text, std::size_t(length));
}

// A text of ASCII characters without NULs written byte by byte into `out`; false (nothing
// written) for any other text, which the general conversion handles.
bool putAsciiText(QStringView text, QByteArray& out)
{
    const char16_t* chars = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (chars[i] == 0 || chars[i] >= 0x80)
            return false;
    out.resize(text.size());
    char* bytes = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(chars[i]);
    return true;
}

}  // namespace

// Gives the text of paramText(param, type), but the shortcuts write into `out`, whose memory can
// serve again for the next value. Their conditions and cuts mirror those of paramText, so a change
// in one belongs in the other.
void writeParamText(const Param& param, FieldType type, QByteArray& out)
{
    const Variant& value = param.value;
    // An int needs at most 11 characters ("-2147483648"), so to_chars cannot run out of room.
    char text[24];
    if (value.metaType() == QMetaType::fromType<Currency>() && (type == FieldType::Currency || type == FieldType::Unknown)) {
        putBytes(out, text, static_cast<const Currency*>(value.constData())->writeSqlText(text));
        return;
    }
    if (value.typeId() == QMetaType::Int &&
        (type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Unknown)) {
        const auto written = std::to_chars(text, text + sizeof text, *static_cast<const int*>(value.constData()));
        putBytes(out, text, int(written.ptr - text));
        return;
    }
    // A QString meant for a number or a date has to pass through convertValue, so this path is for
    // text types alone.
    if (value.typeId() == QMetaType::QString && isTextType(type)) {
        const QString& asText = *static_cast<const QString*>(value.constData());
        const qsizetype length = param.size > 0 && asText.size() > param.size ? param.size : asText.size();
        // For a NUL or a letter beyond ASCII, paramText takes over: it encodes the letter and
        // throws for the NUL.
        if (putAsciiText(QStringView(asText).first(length), out))
            return;
    }
    out = paramText(param, type);
}

// Fills a layout of letter runs, such as "yyyy-MM-dd"; M is the month, m the minute. Only the part
// the layout asks for is checked, so paramText can pass `{}` for the other. With nullopt,
// paramText falls back on Qt's formatting.
std::optional<QByteArray> fixedDateTimeText(QDate date, QTime time, std::string_view layout)
{
    const bool withDate = layout.find_first_of("yMd") != std::string_view::npos;
    const bool withTime = layout.find_first_of("Hmsz") != std::string_view::npos;
    int year = 0, month = 0, day = 0;
    if (withDate) {
        if (!date.isValid())
            return std::nullopt;
        date.getDate(&year, &month, &day);
        if (year < 1 || year > 9999)
            return std::nullopt;
    }
    if (withTime && !time.isValid())
        return std::nullopt;
    QByteArray text(qsizetype(layout.size()), Qt::Uninitialized);
    for (std::size_t start = 0; start < layout.size();) {
        const char letter = layout[start];
        std::size_t end = start + 1;
        while (end < layout.size() && layout[end] == letter)
            ++end;
        int number = -1;
        switch (letter) {
            case 'y':
                number = year;
                break;
            case 'M':
                number = month;
                break;
            case 'd':
                number = day;
                break;
            case 'H':
                number = time.hour();
                break;
            case 'm':
                number = time.minute();
                break;
            case 's':
                number = time.second();
                break;
            case 'z':
                number = time.msec();
                break;
            default:
                break;
        }
        // Fills the run from its right end, which pads with zeros: 7 in "zzz" becomes "007". A
        // number of -1 marks a separator, copied as it is.
        for (std::size_t at = end; at > start; --at) {
            text[qsizetype(at - 1)] = number < 0 ? letter : char('0' + number % 10);
            if (number >= 0)
                number /= 10;
        }
        start = end;
    }
    return text;
}

QString quoteIdentifier(const QString& name)
{
    // A quote inside the name is doubled: a"b becomes "a""b".
    return QChar('"') + QString(name).replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"');
}

// Skips quoted texts, quoted identifiers, comments, dollar-quoted bodies, `::` casts and `:=`.
MarkedSql rewriteMarkers(const QString& sql)
{
    // Each occurrence gets its own number: `a = :x or b = :x` becomes `a = $1 or b = $2` with the
    // names x and x, matching a Params list with one parameter per marker.
    MarkedSql result;
    QString out;
    out.reserve(sql.size() + 16);
    const int n = sql.size();
    bool statementEnded = false;
    auto copyUntil = [&](int& i, int end) {
        out += QStringView(sql).mid(i, end - i);
        i = end;
    };
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // A `;` at the end, even with spaces after it, does not count as several statements;
        // anything else after it does, a comment included.
        if (statementEnded && !c.isSpace()) {
            result.multipleStatements = true;
            statementEnded = false;
        }
        if (c == '\'' || c == '"') {
            // Backslash escapes only in an E'...' text: in E'it\'s :x' the quote after it does not
            // close the text.
            const bool backslashEscapes =
                c == '\'' && i > 0 && (sql.at(i - 1) == 'E' || sql.at(i - 1) == 'e');
            int j = i + 1;
            while (j < n) {
                if (backslashEscapes && sql.at(j) == '\\') {
                    j += 2;
                    continue;
                }
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed text leaves j at n or beyond; min keeps the copy within the SQL.
            copyUntil(i, std::min(j + 1, n));
        } else if (c == '-' && i + 1 < n && sql.at(i + 1) == '-') {
            int j = sql.indexOf(QChar('\n'), i);
            copyUntil(i, j < 0 ? n : j);
        } else if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
            int depth = 0;
            int j = i;
            while (j < n) {
                if (sql.at(j) == '/' && j + 1 < n && sql.at(j + 1) == '*') {
                    ++depth;
                    j += 2;
                } else if (sql.at(j) == '*' && j + 1 < n && sql.at(j + 1) == '/') {
                    j += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++j;
                }
            }
            copyUntil(i, std::min(j, n));
        } else if (c == '$' && (i == 0 || !isIdentPart(sql.at(i - 1)))) {
            int j = i + 1;
            // Stops at a digit, so a `$1` already in the SQL is not taken for the start of a
            // quoted body.
            while (j < n && isIdentPart(sql.at(j)) && !sql.at(j).isDigit())
                ++j;
            if (j < n && sql.at(j) == '$') {
                const QString tag = sql.mid(i, j - i + 1);
                // The body ends at the very same tag, so a `$$` inside `$f$ ... $f$` does not
                // close it; with no closing tag, the rest of the SQL is copied.
                const int close = sql.indexOf(tag, j + 1);
                copyUntil(i, close < 0 ? n : close + tag.size());
            } else {
                copyUntil(i, i + 1);
            }
        } else if (c == ':' && i + 1 < n && sql.at(i + 1) == ':') {
            // Both colons go together: left alone, the second one in `::int` would start a marker
            // named int.
            copyUntil(i, i + 2);
        } else if (c == ':' && i + 1 < n && isIdentStart(sql.at(i + 1))) {
            int j = i + 1;
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            result.names << sql.mid(i + 1, j - i - 1);
            // The name is already in the list, so the list's size is the marker's number, counted
            // from 1.
            out += QChar('$') + QString::number(result.names.size());
            i = j;
        } else {
            if (c == ';')
                statementEnded = true;
            copyUntil(i, i + 1);
        }
    }
    result.text = out.toUtf8();
    return result;
}

const MarkedSql& rewrittenMarkers(const QString& sql)
{
    constexpr int MaxTexts = 512;
    // A cache per thread needs no lock. The reference returned holds only until the next call on
    // the same thread, which may insert or clear: copy what has to live longer.
    thread_local QHash<QString, MarkedSql> texts;
    auto it = texts.constFind(sql);
    if (it != texts.constEnd())
        return *it;
    // Clearing the whole cache bounds its memory when new texts keep coming; texts still in use
    // are rewritten once more.
    if (texts.size() >= MaxTexts)
        texts.clear();
    return *texts.insert(sql, rewriteMarkers(sql));
}

}  // namespace korv::db::pg
