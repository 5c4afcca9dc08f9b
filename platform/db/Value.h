#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include "platform/db/Currency.h"

namespace korv::db {

// The value type of parameters and of the SQL helper routines: null (an invalid or null
// QVariant), bool, int, qlonglong, double, Currency, QString, QDate, QTime, QDateTime, QByteArray.
using Variant = QVariant;

enum class FieldType {
    Unknown,
    String,    // char, varchar, citext, name
    Memo,      // text
    SmallInt,  // int2
    Integer,   // int4
    LargeInt,  // int8
    Float,     // float4, float8
    Currency,  // numeric (kept as Currency when the scale is at most four)
    Boolean,
    Date,
    Time,
    DateTime,  // timestamp, timestamptz
    Blob,      // bytea
    Guid,      // uuid
};

bool isNullOtherValue(const Variant& value);
// Asked of every parameter sent: a typed null says so in its flag, and the commonest types, whose
// values are never null otherwise, answer at once.
inline bool isNullValue(const Variant& value)
{
    const Variant::Private& data = value.data_ptr();
    if (data.is_null)
        return true;
    const QtPrivate::QMetaTypeInterface* type = data.typeInterface();
    if (type == QMetaType::fromType<int>().iface() || type == QMetaType::fromType<Currency>().iface() ||
        type == QMetaType::fromType<QString>().iface())
        return false;
    return isNullOtherValue(value);
}
bool isTextType(FieldType type);
bool isNumericType(FieldType type);
bool isIntegerType(FieldType type);  // smallint, integer, bigint
// Conversions with the rules of the field accessors: null gives the empty value (0, "", false,
// invalid date); texts are parsed (pt-BR decimals accepted); failures throw DbError.
QString valueToString(const Variant& value);
qint64 valueToInteger(const Variant& value);
double valueToFloat(const Variant& value);
Currency valueToCurrency(const Variant& value);
QDateTime valueToDateTime(const Variant& value);
bool valueToBoolean(const Variant& value);
// The value converted to the type of a field or parameter (null stays null).
Variant convertValue(const Variant& value, FieldType type);

}  // namespace korv::db

namespace korv::db {

// Orders two non-null values: numbers (Currency exactly), dates and texts (optionally ignoring
// letter case); a text compared with a number or date is converted first.
int compareValues(const Variant& a, const Variant& b, bool caseInsensitive = false);

}  // namespace korv::db
