/*
 * Turns a screen's edit mask into a QLineEdit input mask and reads the typed text back under the
 * screen's rules. EditMask::parse builds the Qt mask together with a map of slots and literals,
 * one character per displayed position. setEditMask installs the first and keeps the second, which
 * isBlank and value walk in step with the displayed text. With no mask set, the control acts as a
 * plain line edit.
 */
#include "platform/ui/MaskEdit.h"

namespace korv::ui {

namespace {

// Mask characters of this notation and their QLineEdit equivalents. QLineEdit reads "9" as a
// required digit and "0" as an optional one: the opposite of the screens' masks.
QChar qtSlotFor(QChar c)
{
    switch (c.unicode()) {
        case '0':
            return QLatin1Char('9');
        case '9':
            return QLatin1Char('0');
        case '#':
            return QLatin1Char('#');
        case 'L':
            return QLatin1Char('A');
        case 'l':
            return QLatin1Char('a');
        case 'A':
            return QLatin1Char('N');
        case 'a':
            return QLatin1Char('n');
        case 'C':
            return QLatin1Char('X');
        case 'c':
            return QLatin1Char('x');
        default:
            // The null character tells parse that this is no slot, so it goes in as a literal.
            return QChar();
    }
}

bool isQtSpecial(QChar c)
{
    static const QString specials = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;");
    return specials.contains(c);
}

}  // namespace

// Example: "!99/99/0000;1;_" gives the Qt mask "00/00/9999;_" and the positions "xx xx xxxx", with
// literals saved.
EditMask EditMask::parse(const QString& mask)
{
    EditMask result;
    if (mask.isEmpty())
        return result;
    const QStringList parts = mask.split(QLatin1Char(';'));
    if (parts.size() > 1)
        result.saveLiterals = parts.at(1).trimmed() != QLatin1String("0");
    if (parts.size() > 2 && !parts.at(2).isEmpty())
        result.blank = parts.at(2).at(0);
    const QString& pattern = parts.first();
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('!'))
            continue;
        if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            const bool both =
                c == QLatin1Char('<') && i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('>');
            // QLineEdit ends case conversion with "!", which "<>" maps to. Case marks take up no
            // position, so positions gets nothing for them.
            result.qtInputMask += both ? QLatin1Char('!') : c;
            i += both ? 1 : 0;
            continue;
        }
        QChar literal = c;
        if (c == QLatin1Char('\\') && i + 1 < pattern.size())
            literal = pattern.at(++i);
        else if (const QChar slot = qtSlotFor(c); !slot.isNull()) {
            result.qtInputMask += slot;
            result.positions += QLatin1Char('x');
            continue;
        }
        if (literal == QLatin1Char('_'))
            literal = QLatin1Char(' ');
        // A literal that QLineEdit reads as a mask character, such as "D" or "H", must be escaped
        // or it would become a slot.
        if (isQtSpecial(literal))
            result.qtInputMask += QLatin1Char('\\');
        result.qtInputMask += literal;
        result.positions += QLatin1Char(' ');
    }
    result.qtInputMask += QLatin1Char(';') + result.blank;
    return result;
}

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

MaskEdit::MaskEdit(const QString& editMask, QWidget* parent) : QLineEdit(parent)
{
    setEditMask(editMask);
}

void MaskEdit::setEditMask(const QString& editMask)
{
    m_maskText = editMask;
    m_mask = EditMask::parse(editMask);
    setInputMask(m_mask.isEmpty() ? QString() : m_mask.qtInputMask);
}

bool MaskEdit::isBlank() const
{
    if (m_mask.isEmpty())
        return text().isEmpty();
    // text() drops unfilled positions, so only displayText() lines up with the positions map.
    const QString shown = displayText();
    for (int i = 0; i < shown.size() && i < m_mask.positions.size(); ++i) {
        if (m_mask.positions.at(i) == QLatin1Char('x') && shown.at(i) != m_mask.blank)
            return false;
    }
    return true;
}

bool MaskEdit::isComplete() const
{
    // An untouched mask with required digits fails hasAcceptableInput(), so the blank case is let
    // through first.
    return isBlank() || hasAcceptableInput();
}

QString MaskEdit::value() const
{
    if (m_mask.isEmpty())
        return text();
    if (isBlank())
        return {};
    const QString shown = displayText();
    QString result;
    for (int i = 0; i < shown.size() && i < m_mask.positions.size(); ++i) {
        const bool slot = m_mask.positions.at(i) == QLatin1Char('x');
        if (!slot && !m_mask.saveLiterals)
            continue;
        // An unfilled slot becomes a space: a date with only the day 12 typed reads "12/  /    ",
        // which the trim cuts to "12/  /".
        result += slot && shown.at(i) == m_mask.blank ? QLatin1Char(' ') : shown.at(i);
    }
    return result.trimmed();
}

void MaskEdit::setValue(const QString& value)
{
    // The mask puts the literals back where a value kept without them lacks them.
    setText(value);
}

}  // namespace korv::ui
