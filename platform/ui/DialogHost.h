#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace korv::ui {

// What a message box offers: icon, buttons and the default button.
struct MessageSpec {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool topMost = false;
};

// One dialog or message box that went through the host, in the order shown.
struct ShownDialog {
    enum class Kind { Message, Dialog, FileName };
    Kind kind = Kind::Message;
    QString className;  // the dialog's class (Message and FileName: empty)
    QString objectName;
    QString title;
    QString text;  // message text; for a file dialog its directory and filter
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int result = 0;         // the button, the dialog result, or 1/0 for a chosen/cancelled file
    QString chosen;         // the file name a file dialog gave back
    bool answered = false;  // false when no scripted answer matched and a default was used
};

// Answers dialogs instead of a user, in tests and batch runs. Answers are consumed in the order
// they were queued; the first queued answer that matches a dialog answers it. A dialog that no
// answer matches gets its default (the default button, or Rejected) and is recorded as
// unanswered, so a test can see that something asked what the test did not expect.
class DialogHook {
public:
    using DialogAnswer = std::function<int(QWidget&)>;

    // The next message box (whatever its text) is answered with this button.
    DialogHook& answerNextMessage(QMessageBox::StandardButton button);
    // The next message box whose text contains the fragment is answered with this button.
    DialogHook& answerMessageContaining(const QString& fragment, QMessageBox::StandardButton button);
    // The next dialog of this class (its C++ class name or its objectName) is handed to the
    // function, which may fill it and drive its handlers, and whose return is the result.
    DialogHook& answerDialog(const QString& classOrObjectName, DialogAnswer answer);
    // Shortcut: the next dialog of this class returns the result without being touched.
    DialogHook& answerDialog(const QString& classOrObjectName, int result);
    // The next file dialog gives this name back (empty = cancelled).
    DialogHook& answerNextFileName(const QString& fileName);
    // Every progress dialog reports "cancelled" once it reaches this value.
    DialogHook& cancelProgressAt(int value);

    const std::vector<ShownDialog>& shown() const { return m_shown; }
    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    // Dialogs and messages that no queued answer matched.
    std::vector<ShownDialog> unanswered() const;
    // Queued answers not used yet.
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear();

    // Used by the host.
    int answerMessage(const MessageSpec& spec);
    int answerDialog(QWidget& dialog);
    QString answerFileName(const QString& caption, const QString& dir, const QString& filter);
    std::optional<int> progressCancelValue() const { return m_cancelProgressAt; }

private:
    struct Answer {
        enum class Kind { Message, Dialog, FileName } kind;
        QString match;  // message fragment or dialog class; empty matches any message
        int button = 0;
        DialogAnswer dialogAnswer;
        QString fileName;
    };
    std::optional<Answer> take(Answer::Kind kind, const std::function<bool(const Answer&)>& matches);

    std::vector<Answer> m_answers;
    std::vector<ShownDialog> m_shown;
    std::optional<int> m_cancelProgressAt;
};

// The one place where modal dialogs and message boxes are shown. Without a hook they are shown
// to the user; with a hook installed (tests, batch runs) the hook answers them and records them.
class DialogHost {
public:
    // Shows a message box; returns the button pressed.
    static QMessageBox::StandardButton message(QWidget* parent, const MessageSpec& spec);
    // Runs a dialog modally; returns its result (QDialog::Accepted, Rejected or done()'s value).
    // Start messages posted to it before are delivered first, as the modal loop would.
    static int exec(QDialog& dialog);
    // Shows a plain QWidget screen modally and returns when it closes; when hooked, the hook
    // answers it (by class or name) instead. Returns the hook's answer, or 0.
    static int execWidget(QWidget& screen);
    // File choosers; an empty text means cancelled. Without a folder of their own they open in
    // the default folder (setDefaultFolder; the program's working folder), never where the
    // program happened to be started.
    static void setDefaultFolder(const QString& folder);
    static QString openFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                                const QString& filter = {});
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                                const QString& filter = {});
    // A folder; a hook answers it as a file name. Empty when cancelled.
    static QString existingFolder(QWidget* parent, const QString& caption, const QString& dir = {});
    // Several files at once; a hook answers with one name per line. Empty when cancelled.
    static QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir = {},
                                     const QString& filter = {});
    // A one-line input box (a QInputDialog named "InputBox", so a hook answers it by that name and
    // fills its text value). Returns the text typed, or nothing when cancelled.
    static std::optional<QString> inputText(QWidget* parent, const QString& caption,
                                            const QString& prompt, const QString& value = {});

    static void installHook(DialogHook* hook) { s_hook = hook; }
    static DialogHook* hook() { return s_hook; }

private:
    static DialogHook* s_hook;
};

// The window a box or dialog belongs to: the window of `parent` while it is shown, else the window
// the user is working in (a modal one first). Null when no window is shown.
QWidget* ownerWindow(QWidget* parent);
// Keeps a box or dialog that is about to be shown above the window it belongs to: it becomes that
// window's transient child, stays on top when that window does, and is raised and activated once
// shown, so that Enter answers a box the user sees.
void keepAbove(QWidget& dialog, QWidget* owner);

// A warning under the application's title (the controls' refusals of what was typed); an empty
// text shows nothing.
void showWarning(QWidget* parent, const QString& text);

// Installs a hook for its own lifetime (a test's scope).
class ScopedDialogHook : public DialogHook {
public:
    ScopedDialogHook() : m_previous(DialogHost::hook()) { DialogHost::installHook(this); }
    ~ScopedDialogHook() { DialogHost::installHook(m_previous); }
    ScopedDialogHook(const ScopedDialogHook&) = delete;
    ScopedDialogHook& operator=(const ScopedDialogHook&) = delete;

private:
    DialogHook* m_previous;
};

}  // namespace korv::ui
