#pragma once

// A screen opened from the main menu as the clerk opens it: the item of that component name
// triggered, when the rights applied to the menu leave it enabled, and the screen found among
// the visible windows.
#include <QAction>
#include <QApplication>
#include <QString>

#include "app/UMenuOperacional.h"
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

}  // namespace korvtest
