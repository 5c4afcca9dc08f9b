#pragma once

// The edits of a screen get the clerk's own pop-up menu: "&Desfazer", "Re&cortar", "&Copiar",
// "Col&ar", "E&xcluir" and "&Selecionar tudo", acting on the edit the menu was opened on. The
// menu is built each time it opens, after the screen's own entries.

#include <QAction>
#include <QList>
#include <functional>

class QLineEdit;
class QMenu;
class QWidget;

// Every line edit `tela` holds now gets the menu; `acoesTela` gives the
// screen's own entries put first (none when empty).
void InstalaMenuEdicao(QWidget* tela, std::function<QList<QAction*>(QMenu&)> acoesTela = {});
// The menu for one edit (for tests and callers building their own pop-up).
void MontaMenuEdicao(QMenu& menu, QLineEdit* edit);
