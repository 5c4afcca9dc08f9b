#pragma once

// A screen opened from the main menu as the clerk opens it: the item of that component name
// triggered, when the rights applied to the menu leave it enabled; a modeless screen is found
// among the visible windows, a modal one is worked while it is shown.
#include <QAction>
#include <QApplication>
#include <QString>

#include "app/UMenuOperacional.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"

namespace korvtest {

// The screen of class `Tela` that the item `item` shows; null when the item is missing or
// locked, or opens no such window.
template <class Tela>
Tela* TelaAbertaPeloMenu(TFMenuOperacional& menu, const QString& item)
{
    QAction* acao = menu.ItemDoMenu(item);
    if (!acao || !acao->isEnabled())
        return nullptr;
    acao->trigger();
    korv::ui::user::processEvents();
    Tela* aberta = nullptr;
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* achada = qobject_cast<Tela*>(janela); achada && achada->isVisible())
            aberta = achada;
    return aberta;
}

// Triggers the item `item` and runs `caminho` on the modal screen of class `Tela` it shows (the
// hook answers the screen's run; the screen closes after). False when the item is missing or
// locked, or shows no such screen.
template <class Tela, class Caminho>
bool PercorreTelaModalDoMenu(TFMenuOperacional& menu, korv::ui::DialogHook& hook, const QString& item, Caminho caminho)
{
    QAction* acao = menu.ItemDoMenu(item);
    if (!acao || !acao->isEnabled())
        return false;
    bool percorrida = false;
    hook.answerDialog(QString::fromLatin1(Tela::staticMetaObject.className()), [&](QWidget& janela) {
        if (auto* tela = qobject_cast<Tela*>(&janela)) {
            caminho(*tela);
            percorrida = true;
        }
        return 0;
    });
    acao->trigger();
    korv::ui::user::processEvents();
    return percorrida;
}

}  // namespace korvtest
