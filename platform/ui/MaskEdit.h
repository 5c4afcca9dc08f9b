#pragma once

#include <QLineEdit>
#include <QString>

namespace korv::ui {

// An edit mask as the screens write it: "mask;save-literals;blank", e.g. "!99/99/0000;1;_"
// (date), "!90:00;1;_" (time), "00000-000;0;_" (postal code). In the mask "0" is a required
// digit, "9" an optional digit, "#" an optional digit or sign, "L"/"l" a required/optional
// letter, "A"/"a" letter or digit, "C"/"c" any character, ">"/"<" upper/lower case from
// there on, "\" takes the next character literally, "!" (leading blanks) is accepted and
// ignored; anything else is a literal.
struct EditMask {
    QString qtInputMask;  // the same mask in QLineEdit's notation, blank character included
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
    QString positions;  // per mask position: 'x' for a position the user fills, ' ' for a literal

    static EditMask parse(const QString& mask);
    bool isEmpty() const { return qtInputMask.isEmpty(); }
};

// A line edit with an edit mask. value() is what the control holds: with literals kept, the
// text as displayed with unfilled positions blank; without, only the filled positions; an
// empty text when nothing was typed.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    MaskEdit(const QString& editMask, QWidget* parent = nullptr);

    const QString& editMask() const { return m_maskText; }
    void setEditMask(const QString& editMask);
    QString value() const;
    void setValue(const QString& value);
    // True when nothing is typed or every required position is filled.
    bool isComplete() const;
    bool isBlank() const;

private:
    QString m_maskText;
    EditMask m_mask;
};

}  // namespace korv::ui
