/*
 * Converts values between field types, writes them as the text the program shows, and compares
 * them. Conversion to a field type and comparison both rest on the same valueTo functions: the
 * first picks one by the target type, the second settles on a common type for both sides. A null
 * becomes zero, false or an empty value rather than an error. Text that cannot be read throws a
 * DbError of kind Usage, an integer beyond its range one of kind InvalidValue.
 */
#include "platform/db/Value.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "platform/db/DbError.h"
#include "platform/db/PgValue.h"

namespace korv::db {

namespace {

[[noreturn]] void conversionError(const QString& text, const char* what)
{
    throw DbError(DbError::Kind::Usage,
                  QStringLiteral("'%1' não é um valor %2 válido").arg(text, QString::fromUtf8(what)));
}

// 22003 is the SQLSTATE PostgreSQL gives for a numeric value out of range, so a refusal here
// carries the same code as one by the server.
[[noreturn]] void outOfRange(const QString& text, qint64 minimum, qint64 maximum)
{
    throw DbError(DbError::Kind::InvalidValue,
                  QStringLiteral("O valor %1 está fora do intervalo permitido (de %2 a %3).")
                      .arg(text.trimmed())
                      .arg(minimum)
                      .arg(maximum),
                  QStringLiteral("22003"));
}

// Integers are never wrapped into the range of a narrower column: they fit or are refused.
qint64 withinRange(qint64 value, qint64 minimum, qint64 maximum, const Variant& original)
{
    // Both bounds are allowed: 32767 fits a SmallInt, 32768 is refused. The message shows the
    // value as given, not as rounded.
    if (value < minimum || value > maximum)
        outOfRange(valueToString(original), minimum, maximum);
    return value;
}

constexpr const char* kDateLayout = "dd/MM/yyyy";

// A date, a time or both as the program shows them; where the layout by hand cannot, `moment`'s
// own formatting.
template <class Moment>
QString textInLayout(const Moment& moment, QDate date, QTime time, const char* layout)
{
    if (const auto text = pg::fixedDateTimeText(date, time, layout))
        return QString::fromLatin1(*text);
    return moment.toString(QString::fromLatin1(layout));
}

// Money as valueToString shows it: without thousands separators or the fraction's trailing zeros
// ("-1234,5"), written digit by digit (a calculation's memory keys hold dozens of amounts a run).
QString plainMoneyText(Currency value)
{
    const std::int64_t raw = value.raw();
    // Subtracting as unsigned keeps the lowest 64-bit value defined, where negating it as a signed
    // number would overflow.
    const std::uint64_t magnitude = raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    std::uint64_t whole = magnitude / Currency::Scale;
    std::uint64_t fraction = magnitude % Currency::Scale;
    // Four places go with a Scale of 10000. Raw 10500 is then 1 and a fraction of 500; the loop
    // leaves 5 with two decimals, and since decimals drives the writing below, the inner zero
    // survives: "1,05".
    int decimals = 4;
    while (fraction != 0 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    char text[32];
    char* const end = text + sizeof text;
    char* start = end;  // written from the last digit back
    if (fraction != 0) {
        for (int i = 0; i < decimals; ++i, fraction /= 10)
            *--start = char('0' + fraction % 10);
        *--start = ',';
    }
    // Runs once even for zero, so an amount below one still gets its leading digit, as in "0,5".
    do {
        *--start = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (raw < 0)
        *--start = '-';
    return QString::fromLatin1(start, end - start);
}

double parseFloat(const QString& text)
{
    const std::optional<QString> sql = localNumberToSql(text);
    if (!sql)
        conversionError(text, "de ponto flutuante");
    return sql->toDouble();
}

QDateTime parseDateTime(const QString& text)
{
    const QString s = text.trimmed();
    // Tried in order, and a layout has to match the whole text: "05/03/2024" fails the first two
    // and is read by the third as 5 March at midnight. An empty text matches none and is refused.
    static const char* const formats[] = {
        "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm",    "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss.zzz",
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"};
    for (const char* format : formats) {
        const QDateTime value = QDateTime::fromString(s, QString::fromLatin1(format));
        if (value.isValid())
            return value;
    }
    conversionError(text, "de data e hora");
}

}  // namespace

// The common kinds are decided by type alone, so a null QString or an invalid QDate counts as a
// value here. Currency is tested in the default branch because a type registered at run time has
// no constant for a case label.
bool isNullOtherValue(const Variant& value)
{
    switch (value.typeId()) {
        case QMetaType::UnknownType:
            return true;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
        case QMetaType::QString:
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return false;
        default:
            return value.metaType() != QMetaType::fromType<Currency>() && value.isNull();
    }
}

bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::Guid ||
           type == FieldType::Unknown;
}

bool isIntegerType(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt;
}

bool isNumericType(FieldType type)
{
    switch (type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::Float:
        case FieldType::Currency:
            return true;
        default:
            return false;
    }
}

QString valueToString(const Variant& value)
{
    if (isNullValue(value))
        return {};
    switch (value.typeId()) {
        case QMetaType::QString:
            // The text itself, shared: a calculation's memory keys hold hundreds of these a run.
            return *static_cast<const QString*>(value.constData());
        case QMetaType::Int:
            return QString::number(*static_cast<const int*>(value.constData()));
        case QMetaType::LongLong:
            return QString::number(*static_cast<const qlonglong*>(value.constData()));
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide binary residue: 0.1 + 0.2 shows as "0,3". From 1e15
            // on the text takes exponent form, "1e+15".
            return QString::number(value.toDouble(), 'g', 15).replace(QChar('.'), QChar(','));
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDate: {
            const QDate date = value.toDate();
            return textInLayout(date, date, {}, kDateLayout);
        }
        case QMetaType::QTime: {
            const QTime time = value.toTime();
            return textInLayout(time, {}, time, "HH:mm:ss");
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            const QDate date = dt.date();
            const QTime time = dt.time();
            // Exactly midnight shows the date alone. Milliseconds are not written, but a time a
            // few of them past midnight fails this test and shows as 00:00:00.
            if (time == QTime(0, 0))
                return textInLayout(date, date, {}, kDateLayout);
            return textInLayout(dt, date, time, "dd/MM/yyyy HH:mm:ss");
        }
        default:
            if (value.metaType() == QMetaType::fromType<Currency>())
                return plainMoneyText(*static_cast<const Currency*>(value.constData()));
            return value.toString();
    }
}

qint64 valueToInteger(const Variant& value)
{
    if (isNullValue(value))
        return 0;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return value.toLongLong();
        case QMetaType::Bool:
            return value.toBool() ? 1 : 0;
        case QMetaType::Double:
        case QMetaType::Float: {
            // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2
            // and 3.5 gives 4. The range test is written negated because comparisons with NaN are
            // false.
            const double rounded = std::nearbyint(value.toDouble());
            // 2^63 is exactly representable; anything from there on (or not a number) does not fit.
            if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
                outOfRange(valueToString(value), std::numeric_limits<qint64>::min(),
                           std::numeric_limits<qint64>::max());
            return qint64(rounded);
        }
        case QMetaType::QString: {
            // Tells two failures apart: "9223372036854775808" is a whole number too large and
            // gives the range error, while "12,5", "abc" or an empty text gives the conversion
            // error.
            static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+$"));
            const QString text = value.toString().trimmed();
            bool ok = false;
            const qint64 result = text.toLongLong(&ok);
            if (!ok && digits.match(text).hasMatch())
                outOfRange(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
            if (!ok)
                conversionError(value.toString(), "inteiro");
            return result;
        }
        default:
            if (value.metaType() == QMetaType::fromType<Currency>()) {
                const Currency c = value.value<Currency>();
                // Rounds as the floating-point branch does, so 2,5 gives 2; the result counts
                // whole units, not raw ones.
                return qint64(std::nearbyint(c.toDouble()));
            }
            return value.toLongLong();
    }
}

double valueToFloat(const Variant& value)
{
    if (isNullValue(value))
        return 0.0;
    // Text is read in local notation here; QVariant's own conversion would expect a decimal point.
    if (value.typeId() == QMetaType::QString)
        return parseFloat(value.toString());
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toDouble();
    return value.toDouble();
}

Currency valueToCurrency(const Variant& value)
{
    if (isNullValue(value))
        return {};
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
            return Currency::fromWhole(value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return Currency::fromDouble(value.toDouble());
        case QMetaType::QString: {
            const QString text = value.toString();
            if (auto c = Currency::fromText(text))
                return *c;
            conversionError(text, "monetário");
        }
        default:
            if (value.metaType() == QMetaType::fromType<Currency>())
                return value.value<Currency>();
            return Currency::fromDouble(value.toDouble());
    }
}

QDateTime valueToDateTime(const Variant& value)
{
    if (isNullValue(value))
        return {};
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return value.toDateTime();
        case QMetaType::QDate:
            // The first moment of that day, which is not 00:00 where a clock change skips
            // midnight.
            return value.toDate().startOfDay();
        case QMetaType::QTime:
            // A bare time needs some day. With a fixed one, two times converted this way still
            // compare by time alone.
            return QDateTime(QDate(1899, 12, 30), value.toTime());
        case QMetaType::QString:
            return parseDateTime(value.toString());
        default:
            conversionError(value.toString(), "de data e hora");
    }
}

bool valueToBoolean(const Variant& value)
{
    if (isNullValue(value))
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toUpper();
        if (text.isEmpty())
            return false;
        // The first letter decides and the rest is not looked at: "Sim", "yes", "true" and even
        // "10" are true, "Não", "false" and "0" are false. Another first letter is an error,
        // unlike an empty text.
        const QChar first = text.at(0);
        if (first == 'T' || first == 'Y' || first == 'S' || first == '1')
            return true;
        if (first == 'F' || first == 'N' || first == '0')
            return false;
        conversionError(value.toString(), "lógico");
    }
    // Tested on the raw amount, so a fraction of a unit such as 0,5 is true and is not rounded
    // away first.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().raw() != 0;
    return value.toBool();
}

Variant convertValue(const Variant& value, FieldType type)
{
    if (isNullValue(value))
        return {};
    switch (type) {
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Guid:
            return value.typeId() == QMetaType::QString ? value : Variant(valueToString(value));
        case FieldType::SmallInt:
            // Rounding comes before the range test: 32767.4 is stored as 32767, while 32767.6
            // rounds to 32768 and is refused.
            return Variant(int(withinRange(valueToInteger(value), std::numeric_limits<qint16>::min(),
                                           std::numeric_limits<qint16>::max(), value)));
        case FieldType::Integer:
            return Variant(int(withinRange(valueToInteger(value), std::numeric_limits<qint32>::min(),
                                           std::numeric_limits<qint32>::max(), value)));
        case FieldType::LargeInt:
            return Variant(valueToInteger(value));
        case FieldType::Float:
            return Variant(valueToFloat(value));
        case FieldType::Currency:
            return Variant::fromValue(valueToCurrency(value));
        case FieldType::Boolean:
            return Variant(valueToBoolean(value));
        case FieldType::Date:
            return Variant(valueToDateTime(value).date());
        case FieldType::Time:
            return value.typeId() == QMetaType::QTime ? value : Variant(valueToDateTime(value).time());
        case FieldType::DateTime:
            return Variant(valueToDateTime(value));
        case FieldType::Blob:
            // What is not bytes already becomes the UTF-8 of QVariant's own text, not of
            // valueToString(), so a Double keeps its decimal point here.
            return value.typeId() == QMetaType::QByteArray ? value : Variant(value.toString().toUtf8());
        case FieldType::Unknown:
            return value;
    }
    return value;
}

}  // namespace korv::db

namespace korv::db {

namespace {

bool isCurrency(const Variant& v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

bool isNumber(const Variant& v)
{
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
            return true;
        default:
            return isCurrency(v);
    }
}

bool isDate(const Variant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Needs operator< alone. A NaN is neither below nor above a number, so it compares as equal.
template <class T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int compareValues(const Variant& a, const Variant& b, bool caseInsensitive)
{
    // The order of these tests picks the common type: one Bool makes both sides Bool, then one
    // number makes both numbers, then one date makes both dates. The number 10 against the text
    // "9" gives 1, while the texts "10" and "9" give -1. A text that cannot be read as the chosen
    // type throws.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return threeWay(valueToBoolean(a), valueToBoolean(b));
    if (isNumber(a) || isNumber(b)) {
        // Money wins over floating point, so a Double is brought to the precision of money before
        // the two are compared.
        if (isCurrency(a) || isCurrency(b))
            return threeWay(valueToCurrency(a), valueToCurrency(b));
        return threeWay(valueToFloat(a), valueToFloat(b));
    }
    // A date meets a timestamp as the start of its day, so the same day at 08:00 comes after it.
    if (isDate(a) || isDate(b))
        return threeWay(valueToDateTime(a), valueToDateTime(b));
    // Both sides must be times. A time against a text goes on to the text comparison, where
    // "08:00:00" comes after "08:00".
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
        return threeWay(a.toTime(), b.toTime());
    const int c =
        valueToString(a).compare(valueToString(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // compare() promises a sign and not a size, so the result is brought to -1, 0 or 1 like
    // threeWay()'s.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace korv::db
