/*
 * Finds parameters by name, sets values by name or by position, and names the input that was too
 * long after a failed statement. Names compare without a leading "@" and without regard to letter
 * case. A QString literal missing from the header's hit slots is searched by findComparing, which
 * records it there; Latin-1 searches keep no record.
 */
#include "platform/db/Param.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>
#include <algorithm>

namespace korv::db {

namespace {

// The view points into the text of `name` and must not outlive it.
QStringView bareName(const QString& name)
{
    QStringView view(name);
    return view.startsWith(QChar('@')) ? view.mid(1) : view;
}

QLatin1String bareName(QLatin1String name)
{
    return name.startsWith(QLatin1Char('@')) ? name.mid(1) : name;
}

// The rest of two names from a character beyond ASCII on, letter case aside.
inline bool sameRest(QStringView restA, QStringView restB)
{
    return restA.compare(restB, Qt::CaseInsensitive) == 0;
}
inline bool sameRest(QStringView restA, QLatin1String restB)
{
    return sameRest(restA, QStringView(QString(restB)));
}

// Two names without their leading "@".
template <class Text>
inline bool sameBareName(QStringView bareA, Text bareB)
{
    // Case folding keeps the length of each character.
    if (bareA.size() != bareB.size())
        return false;
    // Names are ASCII but for rare exceptions: those letters are folded here, and the first pair
    // of other characters hands the rest to the full comparison.
    for (qsizetype i = 0; i < bareA.size(); ++i) {
        const char16_t x = bareA[i].unicode();
        const char16_t y = QChar(bareB[i]).unicode();
        if (x == y)
            continue;
        // The pairs before i already match, so the rest alone decides.
        if (x >= 0x80 || y >= 0x80)
            return sameRest(bareA.mid(i), bareB.mid(i));
        // Setting bit 0x20 turns 'A'..'Z' into 'a'..'z', but joins other signs too: '[' and '{'
        // both give 0x7B. The range check refuses those.
        const char16_t lower = x | 0x20;
        if (lower != (y | 0x20) || lower < u'a' || lower > u'z')
            return false;
    }
    return true;
}

inline bool sameName(const QString& a, const QString& b)
{
    return sameBareName(bareName(a), bareName(b));
}

}  // namespace

Param* Params::findComparing(const QString& name)
{
    const bool literal = isLiteral(name);
    const QStringView asked = bareName(name);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        Param& p = m_items[i];
        if (!sameBareName(bareName(p.name), asked))
            continue;
        // Only a literal's address can stand for its text later. Another name falling in the same
        // slot replaces this hit; a failed search records nothing.
        if (literal)
            m_hits[hitSlot(name)] = {name.constData(), name.size(), p.name.constData(), int(i)};
        return &p;
    }
    return nullptr;
}

const Param* Params::find(const QString& name) const
{
    return const_cast<Params*>(this)->find(name);
}

Param* Params::find(QLatin1String name)
{
    const QLatin1String asked = bareName(name);
    for (Param& p : m_items)
        if (sameBareName(bareName(p.name), asked))
            return &p;
    return nullptr;
}

const Param* Params::find(QLatin1String name) const
{
    return const_cast<Params*>(this)->find(name);
}

Param& Params::byName(const QString& name)
{
    if (Param* p = find(name))
        return *p;
    throw DbError(DbError::Kind::FieldNotFound, QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

Param& Params::byName(QLatin1String name)
{
    if (Param* p = find(name))
        return *p;
    return byName(QString(name));
}

void Params::setValue(const QString& name, const Variant& value)
{
    bool found = false;
    for (Param& p : m_items) {
        if (sameName(p.name, name)) {
            p.value = value;
            found = true;
        }
    }
    // With no match, byName throws the error for a missing parameter.
    if (!found)
        byName(name);
}

void Params::assignByPosition(const std::vector<Variant>& values)
{
    // Checked before the first assignment, so too few values leave the parameters as they were.
    if (values.size() < m_items.size())
        throw DbError(DbError::Kind::ParameterCount,
                      QStringLiteral("Faltam valores de parâmetros: %1 esperados, %2 recebidos")
                          .arg(m_items.size())
                          .arg(values.size()));
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i].value = values[i];
}

void Params::assignByPosition(const QVariantList& values)
{
    assignByPosition(std::vector<Variant>(values.begin(), values.end()));
}

void nameOversizedInput(DbError& error, const std::vector<const Param*>& inputs)
{
    if (error.sqlState() != QLatin1String("22001") || !error.valueName().isEmpty())
        return;
    // Takes the limit from the type in the message: "character varying(20)" gives 20. No match
    // gives an empty capture, which reads as 0.
    static const QRegularExpression length(QStringLiteral("\\((\\d+)\\)"));
    const int limit = length.match(error.message()).captured(1).toInt();
    if (limit <= 0)
        return;
    for (const Param* p : inputs) {
        if (!p || p->isNull() || p->value.typeId() != QMetaType::QString)
            continue;
        // paramText cuts a text to the declared size, so the length sent counts: 30 characters
        // with size 10 go out as 10, within a limit of 20.
        const qsizetype sent = p->size > 0 ? std::min<qsizetype>(p->size, p->value.toString().size())
                                           : p->value.toString().size();
        if (sent > limit) {
            error.setValueName(bareName(p->name).toString());
            return;
        }
    }
}

}  // namespace korv::db
