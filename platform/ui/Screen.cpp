#include "platform/ui/Screen.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

#include "platform/ui/DialogHost.h"

namespace korv::ui {

namespace {

bool s_topMostAllowed = true;

// The single application event filter behind key preview.
class KeyPreviewRouter : public QObject {
public:
    static KeyPreviewRouter& instance()
    {
        static KeyPreviewRouter* router = [] {
            auto* r = new KeyPreviewRouter(qApp);
            qApp->installEventFilter(r);
            return r;
        }();
        return *router;
    }

    void add(QWidget* screen, KeyPreviewTarget* target) { m_targets.insert(screen, target); }
    void remove(QWidget* screen) { m_targets.remove(screen); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || m_targets.isEmpty() || m_redelivering == event)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        KeyPreviewTarget* target = widget ? targetOf(widget) : nullptr;
        if (!target)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (target->previewKeyDown(*key))
            return true;
        return filterCharacter(widget, *key, *target);
    }

private:
    using QObject::QObject;

    // The screen whose controls hold the widget. The search stops at the widget's own window:
    // message boxes and dialogs a screen opens are windows of their own, parented to the screen,
    // and answer their keys themselves (Enter and Esc on a message box must reach it).
    KeyPreviewTarget* targetOf(QWidget* widget) const
    {
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (KeyPreviewTarget* target = m_targets.value(w))
                return target;
            if (w->isWindow())
                break;
        }
        return nullptr;
    }

    // Whether the key types a character that the screen's filter judges: printable characters,
    // Backspace, Enter and Escape. Tab moves the focus; control chords (Ctrl+C, Ctrl+V ...) and
    // the other control codes (Delete) are editing commands and reach the control untouched.
    static bool typesCharacter(const QKeyEvent& key)
    {
        const QString text = key.text();
        if (text.size() != 1 || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
            return false;
        if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        const QChar c = text.at(0);
        if (c.category() != QChar::Other_Control)
            return true;
        return c == QLatin1Char('\b') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\x1b');
    }

    // Returns true when the original event is consumed (dropped or replaced).
    bool filterCharacter(QWidget* receiver, const QKeyEvent& key, KeyPreviewTarget& target)
    {
        if (!typesCharacter(key))
            return false;
        const QString text = key.text();
        QChar character = text.at(0);
        target.previewKeyPress(character);
        if (character.isNull())
            return true;
        if (character == text.at(0))
            return false;
        const int code = character.isLetterOrNumber() && character.unicode() < 128
                             ? int(character.toUpper().unicode())
                             : key.key();
        QKeyEvent replaced(QEvent::KeyPress, code, key.modifiers(), QString(character), key.isAutoRepeat());
        m_redelivering = &replaced;
        QCoreApplication::sendEvent(receiver, &replaced);
        m_redelivering = nullptr;
        return true;
    }

    QHash<QWidget*, KeyPreviewTarget*> m_targets;
    QEvent* m_redelivering = nullptr;
};

}  // namespace

void postStartMessage(QObject* receiver, int message, qintptr wParam, qintptr lParam)
{
    QCoreApplication::postEvent(receiver, new StartMessageEvent(message, wParam, lParam));
}

void deliverPostedStartMessages(QObject* receiver)
{
    QCoreApplication::sendPostedEvents(receiver, WM_INICIA_FORM);
    QCoreApplication::sendPostedEvents(receiver, WM_INICIA_FORM2);
}

void registerKeyPreview(QWidget* screen, KeyPreviewTarget* target)
{
    KeyPreviewRouter::instance().add(screen, target);
}

void unregisterKeyPreview(QWidget* screen)
{
    if (qApp)
        KeyPreviewRouter::instance().remove(screen);
}

void silenceChildren(QObject* screen)
{
    for (QObject* child : screen->findChildren<QObject*>())
        child->blockSignals(true);
}

void setTopMostAllowed(bool allowed)
{
    s_topMostAllowed = allowed;
}

bool topMostAllowed()
{
    return s_topMostAllowed;
}

void makeTopMost(QWidget* window)
{
    if (!s_topMostAllowed || !window)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible)
        window->show();  // changing window flags hides a visible window
}

void showScreen(QWidget* screen, bool modal)
{
    screen->setAttribute(Qt::WA_DeleteOnClose, true);
    if (!modal) {
        screen->show();
        return;
    }
    QPointer<QWidget> guard(screen);
    if (auto* dialog = qobject_cast<QDialog*>(screen))
        DialogHost::exec(*dialog);
    else
        DialogHost::execWidget(*screen);
    // A hooked run leaves the screen open: end its life as the user's closing would. The run
    // kept the screen alive while it was closed inside it; it is freed now.
    if (guard)
        guard->close();
    if (guard)
        guard->deleteLater();
}

Form::Form(QWidget* parent, Qt::WindowFlags flags) : ScreenBehaviour<QWidget>(parent, flags) {}

DialogForm::DialogForm(QWidget* parent, Qt::WindowFlags flags) : ScreenBehaviour<QDialog>(parent, flags) {}

int DialogForm::execModal()
{
    return DialogHost::exec(*this);
}

}  // namespace korv::ui
