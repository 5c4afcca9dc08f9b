#pragma once

// The least size of a screen with everything in its scrolled panels in view: each panel asks for
// the least size of what it holds (the innermost first, so an outer panel counts an inner one
// whole). A screen that fits the display at this size shows every field without scrolling.
#include <QLayout>
#include <QList>
#include <QSize>
#include <QWidget>

#include "platform/ui/ScreenFit.h"

namespace korvtest {

inline QSize minimoSemRolagem(QWidget& tela)
{
    QList<korv::ui::ScrollPanel*> paineis;
    for (QWidget* filho : tela.findChildren<QWidget*>())
        if (auto* painel = dynamic_cast<korv::ui::ScrollPanel*>(filho))
            paineis.prepend(painel);
    for (korv::ui::ScrollPanel* painel : paineis) {
        if (QWidget* conteudo = painel->widget()) {
            const int moldura = 2 * painel->frameWidth();
            painel->setMinimumSize(conteudo->minimumSizeHint().expandedTo(conteudo->minimumSize()) +
                                   QSize(moldura, moldura));
        }
    }
    if (tela.layout())
        tela.layout()->activate();
    return tela.minimumSizeHint().expandedTo(tela.minimumSize());
}

}  // namespace korvtest
