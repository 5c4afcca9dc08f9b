/*
 * Converts between text, doubles and a 64-bit count of ten-thousandths, and does the scaled
 * arithmetic on that count. Text in local notation is checked and rewritten as a plain decimal,
 * then goes through the same decimal parser that takes the less common SQL texts. Products,
 * quotients and parsed decimals use 128-bit intermediates and round half to even, while rounding
 * for display goes half away from zero. A value out of range gives nullopt when text is parsed and
 * a DbError when a number is converted.
 */
#include "platform/db/Currency.h"

#include <cmath>
#include <limits>
#include <cstring>
#include <stdexcept>

#include "platform/db/DbError.h"

namespace korv::db {

namespace {

using Wide = __int128;

// num / den rounded to the nearest integer, ties to even.
std::int64_t divideHalfEven(Wide num, Wide den)
{
    // With a positive divisor the sign of the result is the sign of num, which the rounding step
    // relies on.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide quotient = num / den;
    Wide remainder = num % den;
    if (remainder < 0) {
        remainder = -remainder;
    }
    const Wide twice = remainder * 2;
    // Division truncates toward zero, so the correction moves away from it. Its sign comes from
    // num because the quotient may be 0: -7/10 gives 0 and becomes -1. On a tie only an odd
    // quotient moves: 25/10 stays 2, 35/10 becomes 4.
    if (twice > den || (twice == den && quotient % 2 != 0))
        quotient += num < 0 ? -1 : 1;
    return std::int64_t(quotient);
}

// Parses digits with an optional decimal separator; `ignored` characters (thousands marks) are
// skipped. Extra decimals round half to even.
std::optional<Currency> parseDecimal(const QChar* p, const QChar* end, QChar decimal, QChar ignored)
{
    while (p < end && p->isSpace())
        ++p;
    while (end > p && (end - 1)->isSpace())
        --end;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    Wide whole = 0;
    Wide fraction = 0;
    Wide fractionScale = 1;
    bool inFraction = false;
    int digits = 0;
    for (; p < end; ++p) {
        if (p->isDigit()) {
            const int digit = p->digitValue();
            ++digits;
            if (inFraction) {
                // Eighteen decimals are kept. Later ones must still be digits but no longer change
                // the value, which keeps the products within 128 bits.
                if (fractionScale < Wide(1000000000000000000LL)) {
                    fraction = fraction * 10 + digit;
                    fractionScale *= 10;
                }
            } else {
                // 922337203685477 is the largest whole part whose ten-thousandths fit in 64 bits.
                // Testing after each digit also stops a long run of digits before it can overflow.
                whole = whole * 10 + digit;
                if (whole > Wide(922337203685477LL))
                    return std::nullopt;
            }
        } else if (*p == decimal && !inFraction) {
            inFraction = true;
        } else if (*p == ignored && !inFraction) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // The fraction may carry into the whole part: "0.99999" gives 9999.9, rounded to 10000, so the
    // value is 1.0000. The limit is tested on the magnitude, before the sign is applied.
    const Wide raw = whole * Currency::Scale + divideHalfEven(fraction * Currency::Scale, fractionScale);
    if (raw > Wide(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return Currency::fromRaw(std::int64_t(negative ? -raw : raw));
}

// 22003 is the SQLSTATE for a numeric value out of range.
[[noreturn]] void outOfCurrencyRange(const QString& shown)
{
    throw DbError(DbError::Kind::InvalidValue,
                  QStringLiteral("O valor %1 está fora do intervalo dos valores monetários "
                                 "(até 922.337.203.685.477,5807 em módulo).")
                      .arg(shown),
                  QStringLiteral("22003"));
}

// Whether the text is a number as people here write it: an optional sign, the whole part either
// plain ("1234") or grouped by "." in threes ("1.234"), and an optional "," with decimals.
// "243.0000" is refused: reading it either way would be a guess.
bool wellFormedLocalNumber(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    qsizetype groupDigits = 0;
    bool grouped = false;
    qsizetype wholeDigits = 0;
    for (; i < n && s[i] != u','; ++i) {
        if (s[i] == u'.') {
            // The first group may hold one to three digits, each later one exactly three.
            // "243.0000" passes here with 3 and fails after the loop, where the last group has 4.
            if (groupDigits == 0 || (grouped && groupDigits != 3) || (!grouped && groupDigits > 3))
                return false;
            grouped = true;
            groupDigits = 0;
        } else if (s[i] >= u'0' && s[i] <= u'9') {
            ++groupDigits;
            ++wholeDigits;
        } else {
            return false;
        }
    }
    if (grouped && groupDigits != 3)
        return false;
    if (i == n)
        return wholeDigits > 0;
    ++i;  // the decimal comma
    // A comma needs a digit after it but none before it: ",5" is accepted, "12," is not.
    if (i == n)
        return false;
    for (; i < n; ++i)
        if (s[i] < u'0' || s[i] > u'9')
            return false;
    return true;
}

// Works on the magnitude so that both signs round alike. With 2 decimals the step is 100: 12350
// becomes 12400, -12350 becomes -12400 and 12349 becomes 12300.
std::int64_t roundAwayFromZero(std::int64_t raw, int decimals)
{
    static const std::int64_t steps[] = {10000, 1000, 100, 10, 1};
    const std::int64_t step = steps[std::clamp(decimals, 0, 4)];
    const std::int64_t half = step / 2;
    const std::int64_t magnitude = raw < 0 ? -raw : raw;
    const std::int64_t rounded = (magnitude + half) / step * step;
    return raw < 0 ? -rounded : rounded;
}

}  // namespace

Currency Currency::fromDouble(double value)
{
    // nearbyint follows the current rounding mode, which is half to even by default.
    const double scaled = std::nearbyint(value * Scale);
    // 2^63 is exact as a double; NaN fails both comparisons.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        outOfCurrencyRange(QString::number(value, 'g', 17));
    return fromRaw(std::int64_t(scaled));
}

Currency Currency::fromWhole(std::int64_t whole)
{
    if (whole > std::numeric_limits<std::int64_t>::max() / Scale ||
        whole < std::numeric_limits<std::int64_t>::min() / Scale)
        outOfCurrencyRange(QString::number(whole));
    return fromRaw(whole * Scale);
}

std::optional<QString> localNumberToSql(const QString& text)
{
    QString cleaned = text;
    cleaned.remove(QStringLiteral("R$"));
    // Trimmed after the currency sign is gone, since "R$ 5" leaves a leading blank.
    cleaned = cleaned.trimmed();
    if (!wellFormedLocalNumber(cleaned))
        return std::nullopt;
    // The points must go before the comma becomes one, or the decimal point would be removed with
    // them.
    cleaned.remove(QChar('.'));
    cleaned.replace(QChar(','), QChar('.'));
    return cleaned;
}

std::optional<Currency> Currency::fromText(const QString& text)
{
    const std::optional<QString> sql = localNumberToSql(text);
    if (!sql)
        return std::nullopt;
    return parseDecimal(sql->constData(), sql->constData() + sql->size(), QChar('.'), QChar(0));
}

std::optional<Currency> Currency::fromSqlText(const char* text, int length)
{
    if (length < 0)
        length = int(std::strlen(text));
    // Plain "-123.4500" is by far the most common form: parsed without a detour.
    const char* p = text;
    const char* end = text + length;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::int64_t whole = 0;
    const char* digitsStart = p;
    // Fourteen whole digits always fit the ten-thousandths in 64 bits; longer values take the
    // checked path below.
    while (p < end && *p >= '0' && *p <= '9' && p - digitsStart < 14)
        whole = whole * 10 + (*p++ - '0');
    std::int64_t fraction = 0;
    int decimals = 0;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9' && decimals < 4) {
            fraction = fraction * 10 + (*p++ - '0');
            ++decimals;
        }
    }
    // A fifteenth whole digit, a fifth decimal, a plus sign or a blank leaves p short of the end,
    // and the text goes to parseDecimal. For "-123.45" the fraction 45 is padded to 4500 and raw
    // is -1234500.
    if (p == end && p != digitsStart) {
        for (; decimals < 4; ++decimals)
            fraction *= 10;
        const std::int64_t raw = whole * Scale + fraction;
        return fromRaw(negative ? -raw : raw);
    }
    const QString s = QString::fromLatin1(text, length);
    return parseDecimal(s.constData(), s.constData() + s.size(), QChar('.'), QChar(0));
}

QString Currency::toText(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    // Rounding first also settles the sign: -0.0040 with 2 decimals becomes 0 and shows no minus.
    const std::int64_t raw = roundAwayFromZero(m_raw, decimals);
    const std::uint64_t magnitude = raw < 0 ? std::uint64_t(-raw) : std::uint64_t(raw);
    QString whole = QString::number(magnitude / Scale);
    for (int pos = whole.size() - 3; pos > 0; pos -= 3)
        whole.insert(pos, QChar('.'));
    QString result = raw < 0 ? QStringLiteral("-") + whole : whole;
    if (decimals > 0) {
        // Padded to four digits to keep leading zeros: 1.05 has the remainder 500, written "0500"
        // and cut to "05".
        const QString fraction = QStringLiteral("%1").arg(magnitude % Scale, 4, 10, QChar('0'));
        result += QChar(',') + fraction.left(decimals);
    }
    return result;
}

namespace {

// Writes "-1234.5600" into `out` (room for 22 characters) and returns its length.
int writeSqlText(std::int64_t raw, char* out)
{
    // Unsigned negation gives the magnitude of the lowest 64-bit value too, which has no positive
    // signed counterpart.
    std::uint64_t magnitude = raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    char digits[24];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    digits[n++] = '.';
    // Runs at least once, so a value below one keeps its zero: raw 5 gives "0.0005".
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int length = 0;
    if (raw < 0)
        out[length++] = '-';
    while (n > 0)
        out[length++] = digits[--n];
    return length;
}

}  // namespace

QString Currency::toSqlText() const
{
    char text[24];
    // Qualified because the member of the same name would hide the free function. The buffer has
    // no terminating zero, so the returned length is needed.
    return QString::fromLatin1(text, korv::db::writeSqlText(m_raw, text));
}

QByteArray Currency::toSqlBytes() const
{
    char text[24];
    return QByteArray(text, korv::db::writeSqlText(m_raw, text));
}

int Currency::writeSqlText(char* out) const
{
    return korv::db::writeSqlText(m_raw, out);
}

Currency Currency::rounded(int decimals) const
{
    return fromRaw(roundAwayFromZero(m_raw, decimals));
}

Currency Currency::operator*(Currency o) const
{
    // Both factors carry the scale, so one of the two is divided out again: 1.5 * 2 is 15000 *
    // 20000 / 10000 = 30000.
    return fromRaw(divideHalfEven(Wide(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        throw std::domain_error("division of a currency value by zero");
    // Scaling the dividend first keeps four decimals: 10 / 3 is 100000 * 10000 / 30000, rounded to
    // 33333, or 3.3333.
    return fromRaw(divideHalfEven(Wide(m_raw) * Scale, o.m_raw));
}

}  // namespace korv::db
