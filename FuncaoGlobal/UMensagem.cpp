/*
 * Translates Win32-style flag words into Qt message boxes and the chosen button back into an ID
 * code. Both public message calls end in one function that first moves the call to the interface
 * thread, then applies the quiet mode if the caller allows it, and only then shows the box. The
 * three globals are shared by the whole program without a lock; when an application object exists,
 * the two texts are written after the move to the interface thread.
 */
#include "FuncaoGlobal/UMensagem.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "platform/ui/DialogHost.h"

bool ModoSilencioso = false;
QString UltimaMensagemSilenciada;
QString UltimaMensagemSistema;

namespace {

const QString kTitulo = QStringLiteral("Korvelta");

// The low four bits pick the button set: MB_YESNO | MB_ICONQUESTION is 0x24, whose low digit 4
// gives Yes and No.
QMessageBox::StandardButtons buttonsOf(int flags)
{
    switch (flags & 0xF) {
        case MB_OKCANCEL:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MB_ABORTRETRYIGNORE:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case MB_YESNOCANCEL:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MB_YESNO:
            return QMessageBox::Yes | QMessageBox::No;
        case MB_RETRYCANCEL:
            return QMessageBox::Retry | QMessageBox::Cancel;
        default:
            return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconOf(int flags)
{
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The button of the list that MB_DEFBUTTONn names.
QMessageBox::StandardButton defaultOf(int flags, QMessageBox::StandardButtons buttons)
{
    const int wanted = (flags & 0xF00) >> 8;
    int index = 0;
    for (QMessageBox::StandardButton button :
         {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Abort, QMessageBox::Retry,
          QMessageBox::Ignore, QMessageBox::Cancel}) {
        // The count moves on just for buttons the box has. MB_YESNO | MB_DEFBUTTON2 is 0x104, so
        // wanted is 1: Yes is passed at 0 and No is returned. A position beyond the buttons
        // present gives NoButton.
        if (buttons.testFlag(button) && index++ == wanted)
            return button;
    }
    return QMessageBox::NoButton;
}

int codeOf(QMessageBox::StandardButton button)
{
    switch (button) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Abort:
            return IDABORT;
        case QMessageBox::Retry:
            return IDRETRY;
        case QMessageBox::Ignore:
            return IDIGNORE;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        // A box that ends with no listed button counts as cancelled, even where Cancel was not
        // offered.
        default:
            return IDCANCEL;
    }
}

int showOnThisThread(QWidget* owner, const QString& text, const QString& title, int flags)
{
    korv::ui::MessageSpec spec;
    spec.title = title;
    spec.text = text;
    spec.icon = iconOf(flags);
    spec.buttons = buttonsOf(flags);
    spec.defaultButton = defaultOf(flags, spec.buttons);
    spec.topMost = true;
    return codeOf(korv::ui::DialogHost::message(owner, spec));
}

}  // namespace

QString RemovePaginaAlerta(const QString& text)
{
    static const QString opening = QStringLiteral(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>"
        "<body onLoad=\"alert('");
    static const QString closing = QStringLiteral("');\"></body></html>");
    return QString(text).remove(opening, Qt::CaseInsensitive).remove(closing, Qt::CaseInsensitive);
}

namespace {

// Widgets live on the user-interface thread: a call from another thread asks it, and waits.
int showOnInterfaceThread(QWidget* owner, const QString& text, const QString& title, int flags,
                          bool quietAllowed)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        int answer = 0;
        // The owner may be destroyed while the call waits in the queue; the guarded pointer then
        // becomes null and the box has no owner.
        QPointer<QWidget> guardedOwner = owner;
        // The captures by reference hold because the caller stays blocked until the box is
        // answered. The interface thread must not be waiting for the calling thread meanwhile, or
        // both stop.
        QMetaObject::invokeMethod(
            application,
            [&] { answer = showOnInterfaceThread(guardedOwner.data(), text, title, flags, quietAllowed); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    if (quietAllowed)
        UltimaMensagemSistema = text;
    if (quietAllowed && ModoSilencioso) {
        UltimaMensagemSilenciada = text;
        // 0 matches none of the ID codes, so a silenced question does not read as IDYES.
        return 0;
    }
    return showOnThisThread(owner, text, title, flags);
}

}  // namespace

int MensagemTitulo(QWidget* owner, const QString& text, const QString& title, int flags)
{
    return showOnInterfaceThread(owner, text, title, flags, false);
}

int MensagemSistema(QWidget* owner, const QString& text, int flags)
{
    return showOnInterfaceThread(owner, RemovePaginaAlerta(text), kTitulo, flags, true);
}
