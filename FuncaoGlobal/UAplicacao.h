#pragma once

// The application object and its one error handler: every error that a handler of a screen
// does not catch ends here, except the silent abort.

#include <QApplication>
#include <exception>
#include <functional>

// Shows an error to the user; `sender` is the object that was handling the event that failed.
using TratadorExcecao = std::function<void(QObject* sender, const QString& mensagem)>;

void DefineTratadorExcecao(TratadorExcecao tratador);
// The text of an error as the user sees it (the server's message for database errors).
QString MensagemDaExcecao(const std::exception& error);
// Hands the error to the installed handler (the silent abort is ignored); without a handler
// the text goes to the message box.
void TrataExcecao(QObject* sender, const std::exception& error);

class TAplicacao : public QApplication {
    Q_OBJECT
public:
    TAplicacao(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
