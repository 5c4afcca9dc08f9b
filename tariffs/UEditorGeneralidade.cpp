/*
 * Moves an editor into a host page on the first call, giving the page a layout if it has none, and
 * just shows it again on later ones.
 */
#include "tariffs/UEditorGeneralidade.h"

#include <QVBoxLayout>
#include <QWidget>

#include "tariffs/UCadGeneralidadeListaVigencia.h"

void EmbuteEditorGeneralidade(QWidget* editor, QWidget* pai, QAbstractButton* sair)
{
    if (editor->parentWidget() != pai) {
        editor->setParent(pai);
        editor->setWindowFlags(Qt::Widget);
        if (!pai->layout()) {
            auto* layout = new QVBoxLayout(pai);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        pai->layout()->addWidget(editor);
    }
    EscondeBotaoBarra(sair);
    // Needed after the move too, since setParent leaves a widget hidden.
    editor->show();
}
