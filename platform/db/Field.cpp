/*
 * Gives typed access to one column of the dataset's current record. The value itself stays in the
 * Dataset: a Field holds the column's index, type and display settings and passes that index along
 * when it reads. Typed getters either take the server's raw text or convert what value() returns.
 * Writes go through setValue(), which converts, checks the numeric range and only then hands the
 * value to the dataset, so a refused value changes nothing there.
 */
#include "platform/db/Field.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/PgValue.h"

namespace korv::db {

namespace {

// Width in characters: a text column of size 200 gets 60, one without a declared length 20.
int defaultDisplayWidth(FieldType type, int size)
{
    switch (type) {
        case FieldType::String:
            return size > 0 ? std::min(size, 60) : 20;
        case FieldType::Memo:
        case FieldType::Blob:
            return 20;
        case FieldType::Date:
            return 10;
        case FieldType::DateTime:
            return 19;
        case FieldType::Boolean:
            return 5;
        case FieldType::Guid:
            return 38;
        default:
            return 12;
    }
}

}  // namespace

Field::Field(Dataset* dataset, int index, const QString& name, FieldType type, unsigned typeOid, int size,
             int precision, int scale)
    : m_dataset(dataset), m_name(name), m_displayLabel(name)
{
    describe(index, type, typeOid, size, precision, scale);
}

// Runs from the constructor and again when the dataset reopens. The width is computed anew and
// covers at least the label, so an earlier setDisplayWidth() is lost while the label itself stays.
void Field::describe(int index, FieldType type, unsigned typeOid, int size, int precision, int scale)
{
    m_index = index;
    m_type = type;
    m_typeOid = typeOid;
    m_size = size;
    m_precision = precision;
    m_scale = scale;
    m_displayWidth = std::max<int>(defaultDisplayWidth(type, size), int(m_displayLabel.size()));
}

void Field::setSource(unsigned tableOid, int tableColumn)
{
    m_tableOid = tableOid;
    m_tableColumn = tableColumn;
}

bool Field::isNull() const
{
    return m_dataset->currentIsNull(m_index);
}

Variant Field::value() const
{
    return m_dataset->currentValue(m_index);
}

QString Field::asString() const
{
    return m_dataset->currentString(m_index);
}

int Field::asInteger() const
{
    return int(m_dataset->currentInteger(m_index));
}

qint64 Field::asLargeInt() const
{
    return m_dataset->currentInteger(m_index);
}

double Field::asFloat() const
{
    return valueToFloat(value());
}

// The accessors below read the server's text directly when the field has the matching type and
// the record was not changed in memory: no intermediate Variant on the common path.
Currency Field::asCurrency() const
{
    const char* text;
    int length;
    // A null text pointer stands for SQL null and gives zero here, as does text that fromSqlText()
    // cannot read; isNull() tells null from a real zero.
    if (m_type == FieldType::Currency && m_dataset->currentRawText(m_index, text, length))
        return text ? Currency::fromSqlText(text, length).value_or(Currency()) : Currency();
    return valueToCurrency(value());
}

QDateTime Field::asDateTime() const
{
    const char* text;
    int length;
    if ((m_type == FieldType::DateTime || m_type == FieldType::Date) &&
        m_dataset->currentRawText(m_index, text, length)) {
        if (!text)
            return QDateTime();
        // A Date field has no time part, so it becomes the start of that day.
        return m_type == FieldType::DateTime ? pg::parseTimestampText(text, length)
                                             : pg::parseDateText(text, length).startOfDay();
    }
    return valueToDateTime(value());
}

QDate Field::asDate() const
{
    const char* text;
    int length;
    if (m_type == FieldType::Date && m_dataset->currentRawText(m_index, text, length))
        return text ? pg::parseDateText(text, length) : QDate();
    // Other types go through asDateTime() and lose their time of day.
    return asDateTime().date();
}

bool Field::asBoolean() const
{
    const char* text;
    int length;
    // The server writes booleans as t or f; null reads as false.
    if (m_type == FieldType::Boolean && m_dataset->currentRawText(m_index, text, length))
        return text && text[0] == 't';
    return valueToBoolean(value());
}

QByteArray Field::asBytes() const
{
    const Variant v = value();
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : valueToString(v).toUtf8();
}

QString Field::displayText() const
{
    const int row = m_dataset->currentRow();
    return row < 0 ? QString() : m_dataset->displayTextAt(row, m_index);
}

Variant Field::oldValue() const
{
    return m_dataset->currentOldValue(m_index);
}

void Field::setValue(const Variant& value)
{
    Variant converted;
    try {
        converted = convertValue(value, m_type);
    } catch (const DbError& error) {
        // Only a refused value is retold with the field's label; other errors pass unchanged.
        if (error.kind() != DbError::Kind::InvalidValue)
            throw;
        throw namedValueError(error, m_displayLabel);
    }
    checkPrecision(converted);
    m_dataset->setCurrentValue(*this, converted);
}

// A numeric(p,s) column holds less than 10^(p-s): a larger value is refused here, naming the
// field, instead of failing later on the server.
void Field::checkPrecision(const Variant& value) const
{
    // numeric(5,2) leaves 3 whole digits: the limit becomes 1000 in raw units, so 999.99 passes
    // and 1000 or -1000 is refused. Columns without a precision or with more than 14 whole digits,
    // and null values, are not checked.
    const int wholeDigits = m_precision - m_scale;
    if (m_type != FieldType::Currency || m_precision <= 0 || wholeDigits > 14 || isNullValue(value))
        return;
    qint64 limit = Currency::Scale;
    for (int i = 0; i < wholeDigits; ++i)
        limit *= 10;
    const qint64 raw = value.value<Currency>().raw();
    if (raw >= limit || raw <= -limit)
        throw DbError(
            DbError::Kind::InvalidValue,
            QStringLiteral("Campo \"%1\": o valor %2 é grande demais (no máximo %3 dígitos antes da "
                           "vírgula).")
                .arg(m_displayLabel, valueToString(value))
                .arg(wholeDigits),
            QStringLiteral("22003"));
}

void Field::setAsString(const QString& text)
{
    // An empty text clears a field that is not a text field.
    setValue(text.isEmpty() && !isTextType(m_type) ? Variant() : Variant(text));
}

}  // namespace korv::db
