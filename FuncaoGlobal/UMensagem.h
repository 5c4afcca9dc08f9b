#pragma once

// The one message box of the system, with its quiet mode for batch work.

#include <QString>

class QWidget;

// Buttons, icon and default button of a message, combined with "|"; the answer is one of the
// ID... codes. Questions count as answered Yes only with IDYES.
enum : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_TOPMOST = 0x40000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// While set, MensagemSistema shows nothing and keeps the text in UltimaMensagemSilenciada.
extern bool ModoSilencioso;
extern QString UltimaMensagemSilenciada;
// The text of the last message MensagemSistema showed or kept quiet: what a caller that lists
// outcomes reads after an action stopped by a refusal that has told the user itself.
extern QString UltimaMensagemSistema;

// Shows a message titled "Korvelta", above every window, owned by `owner`; returns the button
// pressed, or 0 in quiet mode. Texts wrapped in the alert page of the web window are shown bare.
// Safe to call from a worker thread: the box is shown by the user-interface thread.
int MensagemSistema(QWidget* owner, const QString& text, int flags = MB_OK);
// A message with a title of its own (the exit question, the error handler's box); the quiet
// mode does not apply to it.
int MensagemTitulo(QWidget* owner, const QString& text, const QString& title, int flags = MB_OK);
// The text without the fixed pieces of the web window's alert page.
QString RemovePaginaAlerta(const QString& text);
