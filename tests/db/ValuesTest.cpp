// Money arithmetic and text, and the rewriting of `:name` markers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/db/Caption.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/Param.h"
#include "platform/db/PgValue.h"
#include "platform/db/Value.h"

using korv::db::Currency;

namespace {

// The result of fromText is dereferenced without a test, so pass only text it accepts; texts that
// are expected to be refused go to Currency::fromText directly.
Currency money(const char* text)
{
    return *Currency::fromText(QString::fromUtf8(text));
}

TEST(Currency, ArithmeticIsExactAndRoundsHalfToEven)
{
    // In raw units this is 1000 + 2000 = 3000; the same sum in doubles would not equal 0.3.
    EXPECT_EQ(money("0,1") + money("0,2"), money("0,3"));
    // The borrow runs through every digit: 10000000001 - 2 = 9999999999 in raw units.
    EXPECT_EQ(money("1.000.000,0001") - money("0,0002"), money("999.999,9999"));
    // 1,2345 * 0,5 = 0,61725 -> 0,6172 (half to even); 1,2355 * 0,5 = 0,61775 -> 0,6178
    EXPECT_EQ(money("1,2345") * money("0,5"), money("0,6172"));
    EXPECT_EQ(money("1,2355") * money("0,5"), money("0,6178"));
    EXPECT_EQ(money("10") / money("3"), money("3,3333"));
    // The discarded part of -0,66666... is more than half a unit, so the result moves away from
    // zero; plain integer division would truncate it to -0,6666.
    EXPECT_EQ(money("-2") / money("3"), money("-0,6667"));
    EXPECT_EQ(money("0,0001") / money("2"), money("0"));  // 0,00005 -> even
    // Raw 3 / 2 = 1.5 is a tie and goes to the even 2, while the 0.5 of the case before goes to
    // the even 0. Rounding ties upwards would pass this case but fail that one.
    EXPECT_EQ(money("0,0003") / money("2"), money("0,0002"));
    // Large values do not overflow in the intermediate product.
    EXPECT_EQ(money("900.000.000.000") * money("10"), money("9.000.000.000.000"));
    // A default-built Currency counts as zero here. Division by it throws std::domain_error,
    // whereas range failures in the conversions are reported as DbError.
    EXPECT_THROW(money("1") / Currency(), std::domain_error);
}

TEST(Currency, TextInThePtBrLocaleAndForSql)
{
    struct Case {
        const char* text;
        // The amount in ten-thousandths: "1.234,56" is 1234.56 * 10000 = 12345600.
        std::int64_t raw;
    };
    // Surrounding spaces and the currency sign are ignored and absent decimals count as zero.
    // Digits past the fourth decimal are rounded half to even, not refused: 0,00005 is half a raw
    // unit and becomes 0, 0,00015 is one and a half and becomes 2.
    const Case cases[] = {{"1.234,56", 12345600}, {"-1.234,5", -12345000}, {"0,0001", 1},  {" 12 ", 120000},
                          {"R$ 10,00", 100000},   {"1234", 12340000},      {"0,00005", 0}, {"0,00015", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Currency::fromText(QString::fromUtf8(c.text))->raw(), c.raw) << c.text;
    // Unreadable text gives an empty result, not an exception and not zero, so a caller has to
    // test the result before using it.
    for (const char* bad : {"", "abc", "1,2,3", "-", "1.2a"})
        EXPECT_FALSE(Currency::fromText(QString::fromUtf8(bad))) << bad;

    EXPECT_EQ(money("1234567,891").toText(), QStringLiteral("1.234.567,89"));
    // Display rounds ties away from zero, unlike the arithmetic: half to even would show -0,005 as
    // zero.
    EXPECT_EQ(money("-0,005").toText(), QStringLiteral("-0,01"));
    // Rounding has to come before the grouping, because the carry from 999,995 creates the digit
    // that needs a thousands separator.
    EXPECT_EQ(money("999,995").toText(), QStringLiteral("1.000,00"));
    // With no decimals asked for, the comma goes too.
    EXPECT_EQ(money("12").toText(0), QStringLiteral("12"));
    // The SQL form has a dot, four decimals and no grouping, whatever the amount.
    EXPECT_EQ(money("-1234,5").toSqlText(), QStringLiteral("-1234.5000"));
    // The text a parameter is sent as, at the edges of the range and below one.
    const struct {
        // Raw -1 has no whole part to carry its sign, so the sign must be written separately from
        // the digits. The lowest value has no positive counterpart in 64 bits, so its digits
        // cannot be had by simply negating it.
        std::int64_t raw;
        const char* sql;
    } sqlTexts[] = {{0, "0.0000"},
                    {1, "0.0001"},
                    {-1, "-0.0001"},
                    {-10000, "-1.0000"},
                    {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
                    {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"}};
    for (const auto& c : sqlTexts) {
        // The byte form and the string form are checked against the same text, so a change to one
        // has to be made to the other.
        EXPECT_EQ(Currency::fromRaw(c.raw).toSqlBytes(), QByteArray(c.sql)) << c.sql;
        EXPECT_EQ(Currency::fromRaw(c.raw).toSqlText(), QString::fromLatin1(c.sql)) << c.sql;
    }
    EXPECT_EQ(Currency::fromSqlText("1234.5")->raw(), 12345000);
    // Extra decimals in SQL text follow the half-to-even rule as well: -0.5 of a raw unit becomes
    // 0.
    EXPECT_EQ(Currency::fromSqlText("-0.00005")->raw(), 0);
    // The double sum is slightly above 0.3; rounding to the nearest ten-thousandth gives raw 3000,
    // where an exact comparison of doubles would fail.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2), money("0,3"));
    // rounded() takes ties away from zero, like toText and unlike the operators: half to even
    // would give 2 and -2 for these two cases.
    EXPECT_EQ(money("2,5").rounded(0), money("3"));
    EXPECT_EQ(money("-2,5").rounded(0), money("-3"));
}

TEST(Values, ConversionsOfTheFieldAccessors)
{
    using namespace korv::db;
    EXPECT_EQ(valueToString(QVariant::fromValue(money("1234,50"))), QStringLiteral("1234,5"));
    EXPECT_EQ(valueToString(QVariant(2.5)), QStringLiteral("2,5"));
    // A time of exactly midnight is left out, so a date-time at 00:00 reads as a plain date.
    EXPECT_EQ(valueToString(QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0)))),
              QStringLiteral("01/03/2024"));
    EXPECT_EQ(valueToString(QVariant(QDateTime(QDate(2024, 3, 1), QTime(8, 5)))),
              QStringLiteral("01/03/2024 08:05:00"));
    EXPECT_EQ(valueToInteger(QVariant(QStringLiteral(" 42 "))), 42);
    EXPECT_EQ(valueToInteger(QVariant(2.5)), 2);  // half to even
    // A text that is a number only in part is refused; it does not yield its leading 4.
    EXPECT_THROW(valueToInteger(QVariant(QStringLiteral("4x"))), DbError);
    EXPECT_DOUBLE_EQ(valueToFloat(QVariant(QStringLiteral("1.234,5"))), 1234.5);
    EXPECT_EQ(valueToCurrency(QVariant(QStringLiteral("1.234,56"))), money("1234,56"));
    // The seconds may be missing from the text and then count as zero.
    EXPECT_EQ(valueToDateTime(QVariant(QStringLiteral("31/12/2024 23:59"))),
              QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
    EXPECT_TRUE(valueToBoolean(QVariant(QStringLiteral("S"))));
    EXPECT_FALSE(valueToBoolean(QVariant(QStringLiteral("N"))));
    // A null value reads as zero or as empty text without an error. Empty text is different: read
    // as a number, it is refused.
    EXPECT_EQ(valueToInteger(QVariant()), 0);
    EXPECT_EQ(valueToString(QVariant()), QString());
}

// Money and integers as texts: money without thousands separators or the fraction's trailing
// zeros, the sign kept on amounts under one unit; integers of either width in full.
TEST(Values, MoneyAndIntegerTexts)
{
    using namespace korv::db;
    const struct {
        // Variants of different widths go through the same call, so the value's own type has to
        // pick the formatting.
        Variant value;
        const char* text;
    } cases[] = {
        {Variant::fromValue(money("0")), "0"},
        {Variant::fromValue(money("1.000.000")), "1000000"},
        {Variant::fromValue(money("1.234,5000")), "1234,5"},
        {Variant::fromValue(money("10,0100")), "10,01"},
        {Variant::fromValue(money("0,0001")), "0,0001"},
        {Variant::fromValue(money("-0,0005")), "-0,0005"},
        {Variant::fromValue(money("-12,34")), "-12,34"},
        {Variant::fromValue(money("-1000")), "-1000"},
        {Variant::fromValue(Currency::fromRaw(std::numeric_limits<std::int64_t>::min())), "-922337203685477,5808"},
        {Variant(0), "0"},
        {Variant(-2147483647 - 1), "-2147483648"},
        {Variant(qlonglong(9007199254740993)), "9007199254740993"},
        {Variant(qlonglong(-1)), "-1"},
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: formatting it by way of a double
    // would print a last digit of 2. The lowest 32-bit and money values are there because negating
    // them within their own width overflows.
    for (const auto& c : cases)
        EXPECT_EQ(valueToString(c.value), QString::fromLatin1(c.text)) << c.text;
}

// Dates and times go to the server and into texts digit by digit: each must read as Qt's own
// formatting of the same layout, including the years Qt pads or writes its own way.
TEST(Values, DatesAndTimesAsTextMatchQtFormatting)
{
    using namespace korv::db;
    // The years 1 and 999 need zero padding, 10000 has five digits and -44 carries a sign. The
    // times cover midnight, one millisecond after it and the last millisecond of a day.
    const QDateTime moments[] = {
        {QDate(1, 1, 1), QTime(0, 0)},
        {QDate(999, 12, 31), QTime(23, 59, 59, 999)},
        {QDate(2026, 3, 2), QTime(10, 0)},
        {QDate(2024, 2, 29), QTime(0, 0, 0, 1)},
        {QDate(9999, 12, 31), QTime(23, 59, 59, 999)},
        {QDate(10000, 1, 1), QTime(1, 2, 3, 4)},
        {QDate(-44, 3, 15), QTime(12, 0)},
    };
    for (const QDateTime& moment : moments) {
        const QDate date = moment.date();
        const QTime time = moment.time();
        const QString pgLayout = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
        // With FieldType::Unknown the layout follows the type held by the value: date-time, date
        // or time. Milliseconds are sent to the server, though the display text drops them.
        EXPECT_EQ(pg::paramText(Variant(moment), FieldType::Unknown, 0),
                  moment.toString(pgLayout).toLatin1());
        EXPECT_EQ(pg::paramText(Variant(date), FieldType::Unknown, 0), date.toString(Qt::ISODate).toLatin1());
        EXPECT_EQ(pg::paramText(Variant(time), FieldType::Unknown, 0),
                  time.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1());
        // Midnight is compared down to the millisecond, so 29/02/2024 at 00:00:00.001 still shows
        // its time, as "29/02/2024 00:00:00".
        const QString shown = time == QTime(0, 0) ? date.toString(QStringLiteral("dd/MM/yyyy"))
                                                  : moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        EXPECT_EQ(valueToString(Variant(moment)), shown) << shown.toStdString();
        EXPECT_EQ(valueToString(Variant(date)), date.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(valueToString(Variant(time)), time.toString(QStringLiteral("HH:mm:ss")));
    }
    // A literal expectation, so that the padding of the year is pinned down without relying on
    // Qt's formatting on both sides.
    EXPECT_EQ(pg::paramText(Variant(moments[0]), FieldType::Unknown, 0),
              QByteArray("0001-01-01 00:00:00.000"));
    // The 999 milliseconds are cut off, not rounded up into the next day.
    EXPECT_EQ(valueToString(Variant(moments[1])), QStringLiteral("31/12/0999 23:59:59"));
}

// Placeholders are numbered in order of appearance and names gets one entry for each, so $1
// belongs to the first name, $2 to the second. A name used twice would therefore take two numbers.
TEST(Markers, RewrittenByOccurrenceOutsideLiteralsCommentsAndCasts)
{
    struct Case {
        const char* sql;
        const char* text;
        QStringList names;
    };
    // The names keep their case, so :A and :a are listed as written. PostgreSQL nests block
    // comments, so a scan that stopped at the first closing mark would take text that is still
    // commented out for code. In an E'' string a backslash escapes the quote, and in a plain
    // string a doubled quote does. A colon with no name after it, as in a:=1, stays as it is.
    const Case cases[] = {
        {"select * from t where a = :A and b = :a", "select * from t where a = $1 and b = $2", {"A", "a"}},
        {"select ':x', \"c:y\", x::int from t where k = :k",
         "select ':x', \"c:y\", x::int from t where k = $1",
         {"k"}},
        {"select 1 -- :no\n, :yes", "select 1 -- :no\n, $1", {"yes"}},
        {"select /* :no /* nested :no */ */ :yes", "select /* :no /* nested :no */ */ $1", {"yes"}},
        {"do $$ begin x := :no; end $$", "do $$ begin x := :no; end $$", {}},
        {"select $f$ :no $f$, E'it\\'s :no', 'it''s :no', :p1",
         "select $f$ :no $f$, E'it\\'s :no', 'it''s :no', $1",
         {"p1"}},
        {"select a:=1", "select a:=1", {}},
    };
    for (const Case& c : cases) {
        const auto marked = korv::db::pg::rewriteMarkers(QString::fromUtf8(c.sql));
        EXPECT_EQ(marked.text, QByteArray(c.text)) << c.sql;
        EXPECT_EQ(marked.names, c.names) << c.sql;
    }
    // Only a semicolon followed by more SQL means several statements; one inside a literal, or a
    // last one followed by blanks, does not.
    EXPECT_TRUE(korv::db::pg::rewriteMarkers(QStringLiteral("select 1; select 2")).multipleStatements);
    EXPECT_FALSE(korv::db::pg::rewriteMarkers(QStringLiteral("select ';'; ")).multipleStatements);
}

}  // namespace

namespace {

using korv::db::DbError;
using korv::db::FieldType;
using korv::db::Variant;

}  // namespace

// A number is converted to its column's type or refused: never stored as another number.
TEST(Values, IntegersOutsideTheirTypeAreRefusedNeverWrapped)
{
    // Each limit is tried on both sides: 2147483647 fits Integer and 2147483648 does not, 32767
    // fits SmallInt and 32768 does not. The values come as text, integers and doubles, since each
    // kind is converted differently. NaN needs its own case because comparing it with a limit is
    // false either way.
    const struct {
        Variant valor;
        FieldType tipo;
        bool aceito;
    } casos[] = {
        {QStringLiteral("12345678901234"), FieldType::Integer, false},  // once stored as 1942892530
        {qlonglong(2147483647), FieldType::Integer, true},
        {qlonglong(2147483648), FieldType::Integer, false},
        {QStringLiteral("-2147483648"), FieldType::Integer, true},
        {QStringLiteral("-2147483649"), FieldType::Integer, false},
        {32767, FieldType::SmallInt, true},
        {32768, FieldType::SmallInt, false},
        {-32769.0, FieldType::SmallInt, false},
        {QStringLiteral("12345678901234"), FieldType::LargeInt, true},
        {QStringLiteral("99999999999999999999"), FieldType::LargeInt, false},
        {1e30, FieldType::LargeInt, false},
        {std::nan(""), FieldType::LargeInt, false},
    };
    for (const auto& caso : casos) {
        const std::string texto = caso.valor.toString().toStdString();
        if (caso.aceito) {
            // Both sides are compared as 64-bit integers, so an accepted value must still be the
            // same number after conversion.
            EXPECT_EQ(korv::db::convertValue(caso.valor, caso.tipo).toLongLong(), caso.valor.toLongLong())
                << texto;
            continue;
        }
        try {
            const Variant convertido = korv::db::convertValue(caso.valor, caso.tipo);
            // Reached only when the conversion returned a value; the failure shows which number it
            // turned into.
            ADD_FAILURE() << texto << " became " << convertido.toString().toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::InvalidValue) << texto;
            // 22003 is the standard SQLSTATE for a numeric value out of range, so this refusal
            // carries the same code as one from the server.
            EXPECT_EQ(e.sqlState(), QStringLiteral("22003"));
            EXPECT_TRUE(e.message().contains(QStringLiteral("fora do intervalo permitido"))) << texto;
        }
    }
    // A parameter bound with such a value is refused naming it.
    korv::db::Param ibge{QStringLiteral("@CD_IBGE"), QStringLiteral("12345678901234")};
    try {
        korv::db::pg::paramText(ibge, FieldType::Integer);
        ADD_FAILURE();
    } catch (const DbError& e) {
        // The message drops the leading @ of the parameter name and gives the limits of the target
        // type, here the 32-bit ones, so the user can tell which field to correct.
        EXPECT_EQ(e.userMessage(),
                  QStringLiteral("Campo \"CD_IBGE\": o valor 12345678901234 está fora do intervalo "
                                 "permitido (de -2147483648 a 2147483647)."));
    }
}

// Text bound to a number is read only when it is written as people here write numbers: a
// dotted text such as "243.0000" once arrived as 2.430.000.
TEST(Values, NumberTextIsReadOnlyWhenWellFormed)
{
    // Dots may only separate groups of three digits and a comma starts the decimals, so " 1.000 "
    // is one thousand, not one. The groups may be left out entirely, as in "1234,56".
    const struct {
        const char* texto;
        double valor;
    } aceitos[] = {{"1.234,56", 1234.56}, {"1234,56", 1234.56}, {"1234", 1234},       {"-1.234.567", -1234567},
                   {"0,5", 0.5},          {"+12", 12},          {" 1.000 ", 1000}, {"R$ 1.234,5", 1234.5}};
    for (const auto& caso : aceitos) {
        const Variant texto(QString::fromUtf8(caso.texto));
        EXPECT_DOUBLE_EQ(korv::db::valueToFloat(texto), caso.valor) << caso.texto;
        // The expected amount goes through fromDouble, which rounds to four decimals, so 1234.56
        // gives raw 12345600 despite its inexact binary form.
        EXPECT_EQ(korv::db::valueToCurrency(texto), Currency::fromDouble(caso.valor)) << caso.texto;
    }
    // "243.5" and "1.23" fail because the dot is not followed by a full group of three, and
    // "12.34,5" because its group is short. The NaN, infinity, exponent and hexadecimal forms are
    // ones that general number parsers often accept, so handing the text straight to such a parser
    // would let them in.
    for (const char* ruim : {"243.0000", "243.5", "1.23", "1.2345", "12.34,5", ".123", "1..234", "1,", "1,2,3",
                             "1.234.", "nan", "NaN", "inf", "-infinity", "1e5", "0x10", "", " "}) {
        const Variant texto(QString::fromUtf8(ruim));
        EXPECT_THROW(korv::db::valueToFloat(texto), DbError) << ruim;
        EXPECT_THROW(korv::db::valueToCurrency(texto), DbError) << ruim;
        // Binding the text as a money parameter applies the same rule, so a bad text is stopped
        // before it is sent.
        EXPECT_THROW(korv::db::pg::paramText(texto, FieldType::Currency, 0), DbError) << ruim;
    }
}

// Money outside the range of its fixed-point type is refused wherever it comes from, never wrapped
// (999.999.999.999.999 once read back as -844.674.407.370.956,16) nor turned into zero.
TEST(Values, MoneyOutsideItsRangeIsRefused)
{
    // The highest amount is 9223372036854775807 ten-thousandths and is still accepted; one step
    // more, ending in 5808, is refused below.
    EXPECT_EQ(Currency::fromSqlText("922337203685477.5807")->raw(), std::numeric_limits<std::int64_t>::max());
    // These eighteen nines are beyond what a double holds exactly, so the digits have to be read
    // as an integer.
    EXPECT_EQ(Currency::fromSqlText("99999999999999.9999")->raw(), 999999999999999999LL);
    // 999999999999999 * 10000 is about 1e19, over the 64-bit limit of 9.2e18, although the number
    // itself would fit.
    for (const char* ruim : {"999999999999999", "922337203685477.5808", "-999999999999999.0000", "NaN"})
        EXPECT_FALSE(Currency::fromSqlText(ruim)) << ruim;
    EXPECT_FALSE(Currency::fromText(QStringLiteral("999.999.999.999.999")));
    // Unlike the text readers, which give an empty result, the numeric factories report a value
    // out of range by throwing.
    for (double ruim : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e20, -1e20})
        EXPECT_THROW(Currency::fromDouble(ruim), DbError) << ruim;
    EXPECT_THROW(Currency::fromWhole(1000000000000000LL), DbError);
    EXPECT_THROW(korv::db::convertValue(Variant(std::nan("")), FieldType::Currency), DbError);

    // What the server sends is read whole or refused.
    using korv::db::pg::parseText;
    // The second argument is the length of the text, which must match it: "-12.5" has 5
    // characters. Server text has a dot for the decimals, where typed text has a comma.
    EXPECT_EQ(parseText("-12.5", 5, FieldType::Currency).value<Currency>(), money("-12,5"));
    EXPECT_THROW(parseText("999999999999999", 15, FieldType::Currency), DbError);
    EXPECT_THROW(parseText("NaN", 3, FieldType::Currency), DbError);
    // Each type keeps its own range when server text is read: 99999999999 would fit 64 bits but
    // not Integer.
    EXPECT_THROW(parseText("99999999999", 11, FieldType::Integer), DbError);
    EXPECT_THROW(parseText("12x", 3, FieldType::LargeInt), DbError);
}

// libpq ends a text parameter at its first NUL: the rest would vanish unseen.
TEST(Values, TextWithNulIsRefusedNotCut)
{
    const QString comNulo = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
    EXPECT_THROW(korv::db::pg::paramText(Variant(comNulo), FieldType::String, 0), DbError);
    // A size above zero is a limit in characters, and longer text is cut without an error; size 0
    // means no limit.
    EXPECT_EQ(korv::db::pg::paramText(Variant(QStringLiteral("abcdef")), FieldType::String, 4), QByteArray("abcd"));
}

// A text parameter is written into the call's buffer as UTF-8, cut to its declared length in
// characters first (a NUL past the cut is not sent); one with a NUL is refused; a text for a
// number goes through the conversion; a longer text written before leaves nothing behind.
TEST(Values, TextParametersAsWrittenForTheCall)
{
    const QString comNulo = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    // The cut counts characters, not bytes: "Ação longa" cut to 3 keeps "Açã", which is 5 bytes in
    // UTF-8. Cutting 3 bytes would keep only "Aç".
    const struct {
        Variant value;
        FieldType type;
        int size;
        QByteArray written;  // empty with refused
        bool refused;
    } cases[] = {
        {Variant(QStringLiteral("abc")), FieldType::String, 0, "abc", false},
        {Variant(QStringLiteral("abcdef")), FieldType::String, 4, "abcd", false},
        {Variant(QStringLiteral("abc")), FieldType::Memo, 3, "abc", false},
        {Variant(QStringLiteral("São Paulo")), FieldType::String, 0, "S\xc3\xa3o Paulo", false},
        {Variant(QStringLiteral("Ação longa")), FieldType::String, 3, "A\xc3\xa7\xc3\xa3", false},
        {Variant(QStringLiteral("")), FieldType::Unknown, 0, "", false},
        {Variant(comNulo), FieldType::String, 0, {}, true},
        {Variant(comNulo), FieldType::String, 2, "ab", false},
        {Variant(QStringLiteral("12")), FieldType::Integer, 0, "12", false},
    };
    for (const auto& c : cases) {
        korv::db::Param param;
        param.name = QStringLiteral("@TEXTO");
        param.value = c.value;
        param.size = c.size;
        // The buffer starts with a text longer than any expected result, so writing over its start
        // without shortening it would leave a tail and fail the comparison.
        QByteArray out("um texto anterior mais longo");
        if (c.refused) {
            EXPECT_THROW(korv::db::pg::writeParamText(param, c.type, out), DbError) << c.value.toString().toStdString();
            // The content of the buffer after a refusal is not checked, so do not rely on it.
            continue;
        }
        korv::db::pg::writeParamText(param, c.type, out);
        EXPECT_EQ(out, c.written) << c.value.toString().toStdString();
    }
}

// Columns given no caption are shown by the words of their names; a caption the query gave
// stands as it is.
TEST(Values, ColumnCaptionsReadTheWordsOfTheName)
{
    // ID becomes "Código", but a leading code prefix disappears before CNPJ, and CNPJ with CPF are
    // joined by a slash. Upper and lower case names are treated alike. A name already written as
    // words, with spaces and accents, comes back unchanged.
    const struct {
        const char* name;
        const char* caption;
    } cases[] = {{"ID_SERVICO", "Código Serviço"},
                 {"CD_CNPJ_CPF", "CNPJ/CPF"},
                 {"cod_cnpj", "CNPJ"},
                 {"sig_uf", "Sigla UF"},
                 {"Descrição do Item", "Descrição do Item"}};
    for (const auto& c : cases)
        EXPECT_EQ(korv::db::columnCaption(QString::fromUtf8(c.name)), QString::fromUtf8(c.caption)) << c.name;
}
