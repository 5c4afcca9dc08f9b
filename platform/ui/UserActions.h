#pragma once

// Acting as a user on screens, for tests: find a control by its name, type into it (the keys
// pass the screen's key preview and filter like real keys), click, pick grid rows. Dialogs are
// answered through a DialogHook (ScopedDialogHook), which also records the messages shown.

#include <QAbstractButton>
#include <QObject>
#include <QString>
#include <stdexcept>

class QWidget;

namespace korv::ui {
class DBGrid;
}

namespace korv::ui::user {

// The descendant of `root` with this objectName; throws std::runtime_error naming it when there
// is none of that type.
template <class T = QWidget>
T* control(const QObject* root, const QString& name)
{
    if (T* found = root->findChild<T*>(name))
        return found;
    throw std::runtime_error("no control named " + name.toStdString());
}

// Types the text key by key into the control (line edits, combo boxes, masked edits, grid
// editors ...), as a user would, then leaves it (its editing ends). `leave` false keeps it open.
void typeText(QWidget* control, const QString& text, bool leave = true);
void typeText(const QObject* root, const QString& name, const QString& text, bool leave = true);
// One key, with modifiers, sent to the control (function keys, Enter, Delete ...).
void pressKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {});
// Clears the control's text and leaves it.
void clearText(QWidget* control);

// Clicks a button (nothing happens when it is disabled, as for a user).
void click(QAbstractButton* button);
void click(const QObject* root, const QString& buttonName);

// Grids: make a row current, double-click it, or type a value into a cell of the current row.
void pickGridRow(DBGrid* grid, int row);
void doubleClickGridRow(DBGrid* grid, int row);
void editGridCell(DBGrid* grid, int row, int column, const QString& text);

// Lets posted events (start messages, queued signals, deferred deletes) run.
void processEvents();

}  // namespace korv::ui::user
