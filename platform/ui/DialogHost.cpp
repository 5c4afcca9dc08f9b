/*
 * Runs message boxes, dialogs, plain screens and file choosers modally, or lets an installed
 * DialogHook answer in the user's place. Without a hook, an entry point of DialogHost finds an
 * owner window and opens the Qt dialog; with one, it passes the request to the matching answer
 * function, which takes a queued answer, records a ShownDialog and returns the result. inputText
 * gets there through exec. The choosers share one default folder, which has to be set before they
 * open for it to count.
 */
#include "platform/ui/DialogHost.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "platform/ui/StartMessage.h"

namespace korv::ui {

// Not owned. Null means real dialogs are shown; an installed hook must stay alive until it is
// replaced.
DialogHook* DialogHost::s_hook = nullptr;

namespace {

// Stands in for the user when no queued answer fits. With Yes | No and no default, the loop
// reaches Yes (0x4000) before No (0x10000) and returns Yes; a spec that offers no button gives
// NoButton.
QMessageBox::StandardButton fallbackButton(const MessageSpec& spec)
{
    if (spec.defaultButton != QMessageBox::NoButton)
        return spec.defaultButton;
    // The lowest standard button offered (Ok before Save, Yes, No ... in Qt's numbering).
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (spec.buttons.testFlag(QMessageBox::StandardButton(bit)))
            return QMessageBox::StandardButton(bit);
    }
    return QMessageBox::NoButton;
}

QString classNameOf(const QWidget& widget)
{
    return QString::fromLatin1(widget.metaObject()->className()).section(QLatin1String("::"), -1);
}

bool isDialogNamed(const QWidget& dialog, const QString& name)
{
    if (name.compare(dialog.objectName(), Qt::CaseInsensitive) == 0)
        return true;
    // Climbing to the base classes lets an answer queued for QDialog match any dialog derived from
    // it, so a general name queued early can take a dialog meant for a later, more precise one.
    // Letter case counts here, unlike for the object name.
    for (const QMetaObject* meta = dialog.metaObject(); meta; meta = meta->superClass()) {
        const QString full = QString::fromLatin1(meta->className());
        if (full == name || full.section(QLatin1String("::"), -1) == name)
            return true;
    }
    return false;
}

// A dialog run through the host belongs to its caller (a local variable, a smart pointer, or a
// screen that frees itself only after the run): while it runs modally, closing it must not free
// it. Screens set Qt::WA_DeleteOnClose; it is lifted for the run and put back afterwards.
class KeepAliveWhileModal {
public:
    explicit KeepAliveWhileModal(QWidget& widget)
        : m_widget(&widget), m_deleteOnClose(widget.testAttribute(Qt::WA_DeleteOnClose))
    {
        widget.setAttribute(Qt::WA_DeleteOnClose, false);
    }
    ~KeepAliveWhileModal()
    {
        if (m_widget)
            m_widget->setAttribute(Qt::WA_DeleteOnClose, m_deleteOnClose);
    }
    KeepAliveWhileModal(const KeepAliveWhileModal&) = delete;
    KeepAliveWhileModal& operator=(const KeepAliveWhileModal&) = delete;

private:
    // Becomes null if the widget is freed during the run, for instance by a hook's answer
    // function, and the destructor then leaves it alone.
    QPointer<QWidget> m_widget;
    bool m_deleteOnClose;
};

}  // namespace

// ---- DialogHook -------------------------------------------------------------------------

DialogHook& DialogHook::answerNextMessage(QMessageBox::StandardButton button)
{
    return answerMessageContaining(QString(), button);
}

DialogHook& DialogHook::answerMessageContaining(const QString& fragment, QMessageBox::StandardButton button)
{
    m_answers.push_back({Answer::Kind::Message, fragment, int(button), {}, {}});
    return *this;
}

DialogHook& DialogHook::answerDialog(const QString& classOrObjectName, DialogAnswer answer)
{
    m_answers.push_back({Answer::Kind::Dialog, classOrObjectName, 0, std::move(answer), {}});
    return *this;
}

DialogHook& DialogHook::answerDialog(const QString& classOrObjectName, int result)
{
    return answerDialog(classOrObjectName, [result](QWidget&) { return result; });
}

DialogHook& DialogHook::answerNextFileName(const QString& fileName)
{
    m_answers.push_back({Answer::Kind::FileName, QString(), 0, {}, fileName});
    return *this;
}

// Not part of the queue: the value holds until clear() or another call replaces it, and
// pendingAnswers() does not count it.
DialogHook& DialogHook::cancelProgressAt(int value)
{
    m_cancelProgressAt = value;
    return *this;
}

QStringList DialogHook::messages() const
{
    QStringList texts;
    for (const ShownDialog& shown : m_shown) {
        if (shown.kind == ShownDialog::Kind::Message)
            texts << shown.text;
    }
    return texts;
}

std::vector<ShownDialog> DialogHook::unanswered() const
{
    std::vector<ShownDialog> result;
    for (const ShownDialog& shown : m_shown) {
        if (!shown.answered)
            result.push_back(shown);
    }
    return result;
}

void DialogHook::clear()
{
    m_answers.clear();
    m_shown.clear();
    m_cancelProgressAt.reset();
}

// Scans from the oldest answer and skips those that do not fit, leaving them queued. With an
// answer for "delete" and then one for any message waiting, the text "Save?" takes the second and
// the first stays.
std::optional<DialogHook::Answer> DialogHook::take(Answer::Kind kind,
                                                   const std::function<bool(const Answer&)>& matches)
{
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        if (it->kind == kind && matches(*it)) {
            // Moved out and erased before use, because a dialog answer may open further dialogs
            // that search and change m_answers again.
            Answer answer = std::move(*it);
            m_answers.erase(it);
            return answer;
        }
    }
    return std::nullopt;
}

int DialogHook::answerMessage(const MessageSpec& spec)
{
    ShownDialog shown;
    shown.kind = ShownDialog::Kind::Message;
    shown.title = spec.title;
    shown.text = spec.text;
    shown.icon = spec.icon;
    const auto answer = take(Answer::Kind::Message, [&](const Answer& a) {
        return a.match.isEmpty() || spec.text.contains(a.match, Qt::CaseInsensitive);
    });
    shown.answered = answer.has_value();
    shown.result = answer ? answer->button : int(fallbackButton(spec));
    m_shown.push_back(shown);
    return shown.result;
}

int DialogHook::answerDialog(QWidget& dialog)
{
    ShownDialog shown;
    shown.kind = ShownDialog::Kind::Dialog;
    shown.className = classNameOf(dialog);
    shown.objectName = dialog.objectName();
    shown.title = dialog.windowTitle();
    auto answer = take(Answer::Kind::Dialog, [&](const Answer& a) { return isDialogNamed(dialog, a.match); });
    shown.answered = answer.has_value();
    // Recorded before the answer runs, so that messages the dialog shows come after it.
    const std::size_t index = m_shown.size();
    m_shown.push_back(shown);
    const int result = answer ? answer->dialogAnswer(dialog) : int(QDialog::Rejected);
    // Looked up by index: dialogs opened by the answer append to m_shown, which may move its
    // elements and would leave a reference dangling. Until this line the entry's result reads 0.
    m_shown[index].result = result;
    return result;
}

// An empty scripted name counts as answered but gives result 0, like a cancelled chooser. With no
// scripted name the result is also 0, and the entry is marked unanswered.
QString DialogHook::answerFileName(const QString& caption, const QString& dir, const QString& filter)
{
    ShownDialog shown;
    shown.kind = ShownDialog::Kind::FileName;
    shown.title = caption;
    shown.text = dir + QLatin1Char('|') + filter;
    const auto answer = take(Answer::Kind::FileName, [](const Answer&) { return true; });
    shown.answered = answer.has_value();
    shown.chosen = answer ? answer->fileName : QString();
    shown.result = shown.chosen.isEmpty() ? 0 : 1;
    m_shown.push_back(shown);
    return shown.chosen;
}

// ---- DialogHost -------------------------------------------------------------------------

QMessageBox::StandardButton DialogHost::message(QWidget* parent, const MessageSpec& spec)
{
    // Checked before anything is built, so a hooked run creates no message box and needs no owner
    // window.
    if (s_hook)
        return QMessageBox::StandardButton(s_hook->answerMessage(spec));
    QWidget* owner = ownerWindow(parent);
    QMessageBox box(spec.icon, spec.title, spec.text, spec.buttons, owner);
    if (spec.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(spec.defaultButton);
    if (spec.topMost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    keepAbove(box, owner);
    return QMessageBox::StandardButton(box.exec());
}

int DialogHost::exec(QDialog& dialog)
{
    const KeepAliveWhileModal keepAlive(dialog);
    if (!s_hook) {
        keepAbove(dialog, ownerWindow(dialog.parentWidget()));
        return dialog.exec();
    }
    deliverPostedStartMessages(&dialog);
    // The answer function may free the dialog, so the result is stored only if it still exists.
    // Storing it makes dialog.result() agree with the returned value, as after a real run;
    // setResult itself emits no accepted or finished signal.
    QPointer<QDialog> guard(&dialog);
    const int result = s_hook->answerDialog(dialog);
    if (guard)
        dialog.setResult(result);
    return result;
}

int DialogHost::execWidget(QWidget& screen)
{
    const KeepAliveWhileModal keepAlive(screen);
    if (s_hook) {
        deliverPostedStartMessages(&screen);
        return s_hook->answerDialog(screen);
    }
    QPointer<QWidget> guard(&screen);
    screen.setWindowModality(Qt::ApplicationModal);
    keepAbove(screen, ownerWindow(screen.parentWidget()));
    screen.show();
    // The loop sleeps until events arrive and then tests the screen again; the guard is tested
    // first because a handler may have freed the screen.
    QEventLoop loop;
    // A screen that hides without being freed ends the modal run as well.
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

namespace {

QString& pastaPadrao()
{
    static QString pasta;
    return pasta;
}

// A bare file name or nothing opens in the default folder; a path keeps its own.
QString pastaDoDialogo(const QString& dir)
{
    // With /srv/docs as the default folder, an empty dir gives /srv/docs, nota.xml gives
    // /srv/docs/nota.xml, and /tmp/nota.xml stays as it is. While no default is set, dir is passed
    // on unchanged.
    if (pastaPadrao().isEmpty() || (!dir.isEmpty() && (dir.contains(QLatin1Char('/')) || dir.contains(QLatin1Char('\\')))))
        return dir;
    return dir.isEmpty() ? pastaPadrao() : pastaPadrao() + QLatin1Char('/') + dir;
}

}  // namespace

QString DialogHost::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter)
{
    if (s_hook)
        return s_hook->answerFileName(caption, pastaDoDialogo(dir), filter);
    return QFileDialog::getOpenFileName(ownerWindow(parent), caption, pastaDoDialogo(dir), filter);
}

QString DialogHost::existingFolder(QWidget* parent, const QString& caption, const QString& dir)
{
    if (s_hook)
        return s_hook->answerFileName(caption, pastaDoDialogo(dir), {});
    return QFileDialog::getExistingDirectory(ownerWindow(parent), caption, pastaDoDialogo(dir));
}

QStringList DialogHost::openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    // An answer of two names with a line break between them becomes two entries. Skipping empty
    // parts turns a cancelled answer into an empty list instead of a list with one empty name.
    if (s_hook)
        return s_hook->answerFileName(caption, pastaDoDialogo(dir), filter).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(ownerWindow(parent), caption, pastaDoDialogo(dir), filter);
}

QString DialogHost::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter)
{
    if (s_hook)
        return s_hook->answerFileName(caption, pastaDoDialogo(dir), filter);
    return QFileDialog::getSaveFileName(ownerWindow(parent), caption, pastaDoDialogo(dir), filter);
}

void DialogHost::setDefaultFolder(const QString& folder)
{
    pastaPadrao() = folder;
}

std::optional<QString> DialogHost::inputText(QWidget* parent, const QString& caption,
                                             const QString& prompt, const QString& value)
{
    QInputDialog box(ownerWindow(parent));
    box.setObjectName(QStringLiteral("InputBox"));
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(value);
    // Passing through exec() gives a hook its chance to fill the text. An accepted but empty box
    // returns an empty string, which callers can tell from the nullopt of a cancelled one.
    if (exec(box) != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

QWidget* ownerWindow(QWidget* parent)
{
    // A screen driven hidden (a calculator, a picker being filled) owns no visible window: its
    // boxes belong where the user is.
    if (parent && parent->window()->isVisible())
        return parent->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // A parent's hidden window is the last resort; null is returned when there is no parent
    // either.
    return parent ? parent->window() : nullptr;
}

void keepAbove(QWidget& dialog, QWidget* owner)
{
    // A dialog cannot be its own transient parent, so an owner that is the dialog or a widget
    // inside it is skipped.
    if (owner && owner != &dialog && owner->window() != &dialog) {
        QWidget* window = owner->window();
        // Before the window handle is made: changing the flags makes it again.
        if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (dialog.parentWidget() != window) {
            // A transient child, not a child widget: who frees the dialog stays as it was.
            dialog.winId();
            // winId() forces the native windows into being; windowHandle() may be null before
            // that.
            window->winId();
            dialog.windowHandle()->setTransientParent(window->windowHandle());
        }
    }
    QPointer<QWidget> guard(&dialog);
    // A zero timer fires once the event loop runs, when exec() or show() has made the dialog
    // visible. The dialog is the timer's context, so freeing it first cancels the call.
    QTimer::singleShot(0, &dialog, [guard] {
        if (guard && guard->isVisible()) {
            guard->raise();
            guard->activateWindow();
        }
    });
}

void showWarning(QWidget* parent, const QString& text)
{
    if (text.isEmpty())
        return;
    MessageSpec spec;
    spec.title = QApplication::applicationDisplayName();
    spec.text = text;
    spec.icon = QMessageBox::Warning;
    DialogHost::message(parent, spec);
}

}  // namespace korv::ui
