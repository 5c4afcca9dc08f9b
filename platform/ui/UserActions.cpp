/*
 * Acts on widgets by building Qt events and handing them to QApplication::sendEvent, so the
 * receiver's event filters and handlers have run by the time a call returns. Text and key calls
 * first resolve the widget that really takes the keys; typing then places the cursor, sends one
 * press and release per character and, when asked, ends the editing. Grid calls go through the
 * grid's own selection and cell editor. Lookups by name that find nothing throw, which stops the
 * test at the missing control.
 */
#include "platform/ui/UserActions.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/ui/DBGrid.h"

namespace korv::ui::user {

namespace {

// Keys go where a user's would: the line edit inside a combo box or a spin box.
QWidget* keyTarget(QWidget* control)
{
    // A combo that is not editable has no line edit, so it falls through to the focus proxy test
    // and then to itself.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        return combo->lineEdit();
    if (QWidget* proxy = control->focusProxy())
        return proxy;
    return control;
}

int keyForCharacter(QChar c)
{
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return Qt::Key_Return;
    if (c == QLatin1Char('\b'))
        return Qt::Key_Backspace;
    if (c == QLatin1Char('\x1b'))
        return Qt::Key_Escape;
    // Qt numbers the ASCII letter keys by their capitals: 'a' (97) becomes 65, which is Qt::Key_A.
    // The character itself still travels as the event's text, so its case is not lost.
    if (c.unicode() < 128)
        return c.toUpper().unicode();
    return Qt::Key_unknown;
}

// Where a user goes on typing: after the text, or in a masked edit after the last character
// typed (the rest of the mask is blank positions and literals).
int typingPosition(const QLineEdit& edit)
{
    if (edit.inputMask().isEmpty())
        return int(edit.text().size());
    // The display text includes the mask's literals. With "12/__/____" shown, the last digit is at
    // index 1 and the result is 2, so the next key continues right after it.
    const QString shown = edit.displayText();
    for (int i = int(shown.size()) - 1; i >= 0; --i) {
        if (shown.at(i).isLetterOrNumber())
            return i + 1;
    }
    return 0;
}

void send(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(target, &event);
}

void leaveControl(QWidget* control)
{
    // A real focus change ends editing; a hidden screen has no focus to move, so the edit is
    // told directly.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(control, &focusOut);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        emit edit->editingFinished();
}

}  // namespace

void pressKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWidget* target = keyTarget(control);
    send(target, QEvent::KeyPress, key, modifiers, text);
    send(target, QEvent::KeyRelease, key, modifiers, text);
}

void typeText(QWidget* control, const QString& text, bool leave)
{
    QWidget* target = keyTarget(control);
    target->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setCursorPosition(typingPosition(*edit));
    for (const QChar c : text)
        pressKey(target, keyForCharacter(c), Qt::NoModifier, QString(c));
    if (leave)
        leaveControl(target);
}

void typeText(const QObject* root, const QString& name, const QString& text, bool leave)
{
    typeText(control(root, name), text, leave);
}

void clearText(QWidget* control)
{
    QWidget* target = keyTarget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        pressKey(edit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        leaveControl(edit);
    }
}

void click(QAbstractButton* button)
{
    button->click();
}

void click(const QObject* root, const QString& buttonName)
{
    click(control<QAbstractButton>(root, buttonName));
}

void pickGridRow(DBGrid* grid, int row)
{
    grid->selectRow(row);
}

void doubleClickGridRow(DBGrid* grid, int row)
{
    grid->selectRow(row);
    // With no current column the index is -1, and the first column is used instead.
    const QRect cell = grid->visualRect(grid->model()->index(row, std::max(grid->currentColumnIndex(), 0)));
    const QPointF at = cell.center();
    QMouseEvent press(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
}

void editGridCell(DBGrid* grid, int row, int column, const QString& text)
{
    grid->selectRow(row);
    QWidget* editor = grid->openEditor(column);
    if (!editor)
        throw std::runtime_error("the grid cell cannot be edited");
    // Emptying the editor first makes the typed text replace the cell's value instead of being
    // added to it.
    if (auto* edit = qobject_cast<QLineEdit*>(keyTarget(editor)))
        edit->clear();
    // The editor is kept open here because closeEditor(true) on the next line is what ends the
    // edit.
    typeText(editor, text, false);
    grid->closeEditor(true);
}

void processEvents()
{
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

}  // namespace korv::ui::user
