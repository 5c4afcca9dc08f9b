#pragma once

#include <QEvent>
#include <QtGlobal>

class QObject;

namespace korv::ui {

// The application's own window messages, posted to a screen after its creation so that its
// deferred start action runs once the current handler has finished.
constexpr int WM_INICIA_FORM = 2025;
constexpr int WM_INICIA_FORM2 = 2026;

class StartMessageEvent : public QEvent {
public:
    StartMessageEvent(int message, qintptr wParam = 0, qintptr lParam = 0)
        : QEvent(QEvent::Type(message)), m_message(message), m_wParam(wParam), m_lParam(lParam)
    {}
    int message() const { return m_message; }
    qintptr wParam() const { return m_wParam; }
    qintptr lParam() const { return m_lParam; }

    static bool isStartMessage(const QEvent* event)
    {
        return event->type() == QEvent::Type(WM_INICIA_FORM) ||
               event->type() == QEvent::Type(WM_INICIA_FORM2);
    }

private:
    int m_message;
    qintptr m_wParam;
    qintptr m_lParam;
};

// Posts a start message to a screen (or any object); it arrives after the current handler.
void postStartMessage(QObject* receiver, int message = WM_INICIA_FORM, qintptr wParam = 0,
                      qintptr lParam = 0);
// Delivers at once the start messages already posted to the receiver.
void deliverPostedStartMessages(QObject* receiver);

}  // namespace korv::ui
