#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace korv::db {

// Money: a signed 64-bit count of ten-thousandths. Addition and subtraction are exact;
// multiplication, division and conversion from floating point round the fifth decimal half to
// even. Text follows the pt-BR locale ("1.234,56"); SQL sees numeric(19,4) text ("1234.5600").
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int whole) : m_raw(std::int64_t(whole) * Scale) {}
    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    // Both raise DbError (InvalidValue) for a value outside the range (NaN included): never wrapped.
    static Currency fromWhole(std::int64_t whole);
    static Currency fromDouble(double value);
    // pt-BR text: optional sign, "." thousands separators in groups of three, "," decimals,
    // optional blanks around ("1.234,56", "1234,56", "1234"). Empty, malformed ("243.0000",
    // "nan") or out-of-range text gives nullopt.
    static std::optional<Currency> fromText(const QString& text);
    // Decimal text with a point ("1234.5", "-0.0001"), as PostgreSQL writes numeric values;
    // digits beyond the fourth decimal are rounded half to even.
    static std::optional<Currency> fromSqlText(const char* text, int length = -1);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    // pt-BR text with thousands separators and the given number of decimals (rounded).
    QString toText(int decimals = 2) const;
    // numeric(19,4) literal text: "1234.5600".
    QString toSqlText() const;
    // The same text as bytes, as a statement parameter is sent.
    QByteArray toSqlBytes() const;
    // The same text written into `out` (room for 24 characters); returns its length.
    int writeSqlText(char* out) const;

    // Rounded to the given number of decimals (0..4), half away from zero.
    Currency rounded(int decimals) const;

    Currency operator-() const { return fromRaw(-m_raw); }
    Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;  // throws std::domain_error on division by zero
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    Currency& operator*=(Currency o) { return *this = *this * o; }
    Currency& operator/=(Currency o) { return *this = *this / o; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    std::int64_t m_raw = 0;
};

// A pt-BR number text as fromText accepts it, rewritten as a plain SQL decimal ("-1234.56");
// nullopt for anything else.
std::optional<QString> localNumberToSql(const QString& text);

}  // namespace korv::db

Q_DECLARE_METATYPE(korv::db::Currency)
