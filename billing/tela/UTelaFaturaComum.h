#pragma once
// Pieces the billing screens share: the message-box icon of a billing document's message and a
// read-only edit that shows what a lookup found.
#include <QLineEdit>

// The message-box icon flag of an IconeFatura.
int IconeMensagemFatura(int icone);
QLineEdit* EditLeitura(QWidget* pai, const QString& nome);
