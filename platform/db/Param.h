#pragma once

#include <QString>
#include <array>
#include <vector>

#include "platform/db/Value.h"

namespace korv::db {

enum class ParamDirection { Input, Output, InputOutput, ReturnValue };

// A parameter of a dataset (one per `:name` marker occurrence) or of a stored procedure (one
// per argument, named "@NAME").
struct Param {
    QString name;
    Variant value;
    ParamDirection direction = ParamDirection::Input;
    FieldType dataType = FieldType::Unknown;
    unsigned typeOid = 0;  // 0 until the statement is described
    int size = 0;          // declared text length, 0 when unlimited
    int precision = 0;
    int scale = 0;

    bool isNull() const { return isNullValue(value); }
    QString asString() const { return valueToString(value); }
    qint64 asInteger() const { return valueToInteger(value); }
    double asFloat() const { return valueToFloat(value); }
    Currency asCurrency() const { return valueToCurrency(value); }
    QDateTime asDateTime() const { return valueToDateTime(value); }
    bool asBoolean() const { return valueToBoolean(value); }
    bool isInput() const
    {
        return direction == ParamDirection::Input || direction == ParamDirection::InputOutput;
    }
    bool isOutput() const { return direction != ParamDirection::Input; }
};

// An ordered list of parameters; names compare without regard to letter case.
class Params {
public:
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    Param& operator[](int index) { return m_items.at(std::size_t(index)); }
    const Param& operator[](int index) const { return m_items.at(std::size_t(index)); }
    // The first parameter of that name (a leading "@" on either side is ignored), or null.
    Param* find(const QString& name)
    {
        if (Param* p = findLiteral(name))
            return p;
        return findComparing(name);
    }
    const Param* find(const QString& name) const;
    // The same for a name given as Latin-1 text (a literal), compared without building a QString.
    Param* find(QLatin1String name);
    const Param* find(QLatin1String name) const;
    // As find(), but throws DbError (FieldNotFound kind) naming the parameter when absent.
    Param& byName(const QString& name);
    Param& byName(QLatin1String name);
    // Sets every parameter of that name (a marker used twice has two parameters).
    void setValue(const QString& name, const Variant& value);
    // Assigns values by position; too few values throw DbError (ParameterCount), extra ones are
    // ignored.
    void assignByPosition(const std::vector<Variant>& values);
    void assignByPosition(const QVariantList& values);
    void clear()
    {
        m_items.clear();
        m_hits = {};
    }
    void reserve(int count) { m_items.reserve(std::size_t(count)); }
    void append(Param param)
    {
        m_items.push_back(std::move(param));
        m_hits = {};
    }
    std::vector<Param>::iterator begin() { return m_items.begin(); }
    std::vector<Param>::iterator end() { return m_items.end(); }
    std::vector<Param>::const_iterator begin() const { return m_items.begin(); }
    std::vector<Param>::const_iterator end() const { return m_items.end(); }

private:
    // Where names asked as literals were last found, one slot per address. A literal's text lies
    // in the program's constant data, where no other text ever takes its place, so its address and
    // length name it; a hit still holds while the parameter at its index has the very text it had
    // (the name itself, as the list keeps it). A caller asking the same few names in a loop skips
    // the comparisons.
    struct NameHit {
        const QChar* asked = nullptr;
        qsizetype askedSize = 0;
        const QChar* found = nullptr;
        int index = -1;
    };
    static constexpr std::size_t HitSlots = 16;  // the hash's top four bits
    static std::size_t hitSlot(const QString& name)
    {
        // Literals lie at aligned addresses: a multiplicative hash spreads them over the slots.
        return std::size_t((quint64(reinterpret_cast<quintptr>(name.constData())) * 0x9E3779B97F4A7C15ull) >> 60);
    }
    // A literal's text has no shared header of its own (nothing counts its holders).
    static bool isLiteral(const QString& name) { return !name.data_ptr().isMutable() && !name.isEmpty(); }
    Param* findLiteral(const QString& name)
    {
        if (!isLiteral(name))
            return nullptr;
        const NameHit& hit = m_hits[hitSlot(name)];
        if (hit.asked == name.constData() && hit.askedSize == name.size() && std::size_t(hit.index) < m_items.size() &&
            m_items[std::size_t(hit.index)].name.constData() == hit.found)
            return &m_items[std::size_t(hit.index)];
        return nullptr;
    }
    Param* findComparing(const QString& name);
    std::vector<Param> m_items;
    mutable std::array<NameHit, HitSlots> m_hits{};
};

class DbError;

// After a statement failed because a text did not fit its column ("value too long"), names the
// input whose text is longer than the column's limit, so that the user is told which field.
void nameOversizedInput(DbError& error, const std::vector<const Param*>& inputs);

}  // namespace korv::db
