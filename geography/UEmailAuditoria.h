#pragma once

// The internal audit mail of the master-data screens: the recipients configured for a screen
// and section (table CONFIGEMAIL), and an alert queued in the database mail queue with a
// zipped picture of the screen's own window attached.

#include <QByteArray>
#include <QString>

class QWidget;

// The address list of the first active CONFIGEMAIL row of the form key and section; empty when
// there is none.
QString BuscaListaEmailAuditoria(const QString& formulario, const QString& secao);

// The alert's HTML body: title, message, the logged user and the time.
QString CorpoEmailAlerta(const QString& titulo, const QString& mensagem);

// A zip archive holding one file, built in memory.
QByteArray CompactaArquivo(const QString& nome, const QByteArray& conteudo);

// Queues the alert to the recipients (addresses separated by "," or ";") with the picture of
// the window of `tela` zipped and attached; nothing is sent without recipients. No file is
// written. Answers the id of the queued mail, 0 when nothing was queued.
int EnviaEmailAuditoria(QWidget* tela, const QString& titulo, const QString& mensagem,
                        const QString& destinatarios);
