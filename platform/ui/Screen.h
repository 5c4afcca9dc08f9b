#pragma once

#include <QDialog>
#include <QKeyEvent>
#include <QWidget>
#include <functional>

#include "platform/ui/ScreenFit.h"
#include "platform/ui/StartMessage.h"

namespace korv::ui {

// The filter a screen passes typed characters through: it may change the character in place,
// or set it to the null character to drop the key.
using KeyFilter = std::function<void(QChar& key)>;

// What a screen with key preview sees of every key typed in any of its controls, before the
// control does.
class KeyPreviewTarget {
public:
    virtual ~KeyPreviewTarget() = default;
    // Any key press (function keys, arrows, Enter ...). Return true to consume it.
    virtual bool previewKeyDown(QKeyEvent& event) = 0;
    // The character a key press types (Backspace, Enter and Escape included; Tab, control
    // chords such as Ctrl+C and Delete are not passed). Change it in place; the null character
    // drops it.
    virtual void previewKeyPress(QChar& key) = 0;
};

// Routes keys of the widgets inside a registered window through its preview target first; the
// windows it opens (message boxes, dialogs) keep their own keys. One application-wide filter
// serves every screen, controls created later included.
void registerKeyPreview(QWidget* screen, KeyPreviewTarget* target);
void unregisterKeyPreview(QWidget* screen);

// Top-most windows: on unless the program was told not to (a debug start).
void setTopMostAllowed(bool allowed);
bool topMostAllowed();
void makeTopMost(QWidget* window);

// Blocks the signals of every object inside a screen whose own destructor has run. Qt frees the
// children (datasets, data sources, controls) only later, in the QObject destructor, and their
// last signals would otherwise reach slots of the already destroyed screen class.
void silenceChildren(QObject* screen);

// Shows a screen: modal through the dialog host, or modeless. The screen frees itself when
// closed (Qt::WA_DeleteOnClose is set here).
void showScreen(QWidget* screen, bool modal);

// Behaviour shared by the two screen bases (Form and DialogForm): start messages, key preview
// and the screen's life. A screen is created without parent (owned by the application) and
// freed when closed.
template <class Base>
class ScreenBehaviour : public Base, protected KeyPreviewTarget {
public:
    explicit ScreenBehaviour(QWidget* parent = nullptr, Qt::WindowFlags flags = {}) : Base(parent, flags)
    {
        this->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    ~ScreenBehaviour() override
    {
        unregisterKeyPreview(this);
        silenceChildren(this);
    }

    // Every key typed in any control of the screen passes previewKeyDown and previewKeyPress.
    void setKeyPreview(bool on)
    {
        m_keyPreview = on;
        on ? registerKeyPreview(this, this) : unregisterKeyPreview(this);
    }
    bool keyPreview() const { return m_keyPreview; }
    // The character filter used by the default previewKeyPress.
    void setKeyFilter(KeyFilter filter) { m_keyFilter = std::move(filter); }
    void setTopMost() { makeTopMost(this); }

protected:
    // The deferred start action: runs when a start message posted to the screen arrives, shown
    // or not.
    virtual void startMessage(const StartMessageEvent& /*message*/) {}

    bool previewKeyDown(QKeyEvent& /*event*/) override { return false; }
    void previewKeyPress(QChar& key) override
    {
        if (m_keyFilter)
            m_keyFilter(key);
    }

    bool event(QEvent* event) override
    {
        if (StartMessageEvent::isStartMessage(event)) {
            startMessage(static_cast<const StartMessageEvent&>(*event));
            return true;
        }
        const bool handled = Base::event(event);
        // After the screen's own show handler, which may have sized it; and whenever its
        // contents grow while it is worked, so that it never widens past the screen.
        if ((event->type() == QEvent::Show || (event->type() == QEvent::Resize && this->isVisible())) &&
            this->isWindow())
            fitOnScreen(this);
        return handled;
    }

private:
    bool m_keyPreview = false;
    KeyFilter m_keyFilter;
};

// Base of the screens that are plain windows.
class Form : public ScreenBehaviour<QWidget> {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
};

// Base of the screens that are dialogs.
class DialogForm : public ScreenBehaviour<QDialog> {
    Q_OBJECT
public:
    explicit DialogForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    // Runs the dialog through the dialog host.
    int execModal();
};

}  // namespace korv::ui
