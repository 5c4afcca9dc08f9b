#pragma once

// Internal: PostgreSQL type codes, text-format values and `:name` markers.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <string_view>

#include "platform/db/Param.h"
#include "platform/db/Value.h"

namespace korv::db::pg {

struct ColumnType {
    FieldType type = FieldType::Unknown;
    int size = 0;
    int precision = 0;
    int scale = 0;
};

ColumnType columnType(unsigned oid, int typmod);
FieldType fieldType(unsigned oid);
// A value in PostgreSQL's text output format, as the given field type.
Variant parseText(const char* text, int length, FieldType type);
// The same written into `value`: a value of that type already there is overwritten in place.
void parseTextInto(const char* text, int length, FieldType type, Variant& value);
// The same for dates and timestamps (with or without a zone), without a Variant between.
QDate parseDateText(const char* text, int length);
QDateTime parseTimestampText(const char* text, int length);
// The text to send for a parameter of the given type; texts longer than `maxLength` (when
// positive) are cut to it.
QByteArray paramText(const Variant& value, FieldType type, int maxLength);
// A text as the server takes it (UTF-8); one holding a NUL is refused (DbError), as the server
// would end it there.
QByteArray textBytes(const QString& text);
// The same for a parameter: a value it cannot hold (a number out of range) is refused naming it.
QByteArray paramText(const Param& param, FieldType type);
// The same written into `out`, whose room is reused for integers and money (a statement run
// again and again sends its values from the same buffers).
void writeParamText(const Param& param, FieldType type, QByteArray& out);
QString quoteIdentifier(const QString& name);
// A date and time in a fixed layout of ASCII digits: "yyyy" the year, "MM", "dd", "HH", "mm" and
// "ss" two digits each, "zzz" the milliseconds, any other character as it stands; the
// same text as QDateTime::toString gives for that layout, without reading the layout anew on
// every call (every date bound and every date in a key of a calculation's memory is formatted).
// Null for an invalid date or time the layout asks for, or a year outside 1..9999: Qt's own
// formatting then stands.
std::optional<QByteArray> fixedDateTimeText(QDate date, QTime time, std::string_view layout);

// SQL with `:name` markers rewritten to `$1, $2 ...`, one per occurrence.
struct MarkedSql {
    QByteArray text;
    QStringList names;
    bool multipleStatements = false;
};
MarkedSql rewriteMarkers(const QString& sql);
// The same, kept for the texts this thread ran lately: the same few texts are run again and
// again, and rewriting them shows in a profile of the pricing steps.
const MarkedSql& rewrittenMarkers(const QString& sql);

}  // namespace korv::db::pg
