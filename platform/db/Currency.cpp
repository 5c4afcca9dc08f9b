#include "platform/db/Currency.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace korv::db {

namespace {

using Wide = __int128;

// num / den rounded to the nearest integer, ties to even.
std::int64_t divideHalfEven(Wide num, Wide den)
{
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
                if (fractionScale < Wide(1000000000000000000LL)) {
                    fraction = fraction * 10 + digit;
                    fractionScale *= 10;
                }
            } else {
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
    const std::int64_t raw =
        std::int64_t(whole * Currency::Scale) + divideHalfEven(fraction * Currency::Scale, fractionScale);
    return Currency::fromRaw(negative ? -raw : raw);
}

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
    return fromRaw(std::int64_t(std::nearbyint(value * Scale)));
}

std::optional<Currency> Currency::fromText(const QString& text)
{
    QString cleaned = text;
    cleaned.remove(QStringLiteral("R$"));
    return parseDecimal(cleaned.constData(), cleaned.constData() + cleaned.size(), QChar(','), QChar('.'));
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
    while (p < end && *p >= '0' && *p <= '9' && p - digitsStart < 15)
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
    const std::int64_t raw = roundAwayFromZero(m_raw, decimals);
    const std::uint64_t magnitude = raw < 0 ? std::uint64_t(-raw) : std::uint64_t(raw);
    QString whole = QString::number(magnitude / Scale);
    for (int pos = whole.size() - 3; pos > 0; pos -= 3)
        whole.insert(pos, QChar('.'));
    QString result = raw < 0 ? QStringLiteral("-") + whole : whole;
    if (decimals > 0) {
        const QString fraction = QStringLiteral("%1").arg(magnitude % Scale, 4, 10, QChar('0'));
        result += QChar(',') + fraction.left(decimals);
    }
    return result;
}

QString Currency::toSqlText() const
{
    const std::uint64_t magnitude = m_raw < 0 ? std::uint64_t(-m_raw) : std::uint64_t(m_raw);
    return QStringLiteral("%1%2.%3")
        .arg(m_raw < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / Scale)
        .arg(magnitude % Scale, 4, 10, QChar('0'));
}

Currency Currency::rounded(int decimals) const
{
    return fromRaw(roundAwayFromZero(m_raw, decimals));
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(divideHalfEven(Wide(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        throw std::domain_error("division of a currency value by zero");
    return fromRaw(divideHalfEven(Wide(m_raw) * Scale, o.m_raw));
}

}  // namespace korv::db
