#pragma once

// The application object and its one error handler: every error that a handler of a screen
// does not catch ends here, except the silent abort.

#include <QApplication>
#include <exception>
#include <functional>

#include "platform/db/DbError.h"

// Shows an error to the user; `sender` is the object that was handling the event that failed.
using TratadorExcecao = std::function<void(QObject* sender, const QString& mensagem)>;

void DefineTratadorExcecao(TratadorExcecao tratador);
// The text of an error as the user sees it: for database errors a Portuguese text that names
// the record or field involved (the server's own text, and the client library's detail of a
// lost connection, go to the log on standard error); texts raised by our database functions
// pass unchanged.
QString MensagemDaExcecao(const std::exception& error);
// How users know a table, column or constraint: its comment in the database (read once per run
// on the main connection); empty when it has none or the database cannot be asked.
QString NomeNoBanco(korv::db::DbObjectKind tipo, const QString& esquema, const QString& tabela,
                    const QString& nome);
// Hands the error to the installed handler (the silent abort is ignored); without a handler
// the text goes to the message box.
void TrataExcecao(QObject* sender, const std::exception& error);

class TAplicacao : public QApplication {
    Q_OBJECT
public:
    TAplicacao(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
