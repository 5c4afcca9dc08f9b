/*
 * Gives a screen's line edits a context menu that is built afresh each time it opens. A filter
 * object owned by the screen catches the context-menu event, takes the screen's actions first,
 * lets MontaMenuEdicao append the edit commands and runs the menu modally. Which entries are
 * enabled is settled while the menu is built, from the state of the edit at that moment.
 */
#include "forms/UMenuEdicao.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <functional>

namespace {

class MenuEdicao : public QObject {
public:
    MenuEdicao(QWidget* tela, std::function<QList<QAction*>(QMenu&)> acoesTela)
        : QObject(tela), m_acoesTela(std::move(acoesTela))
    {
        for (QLineEdit* edit : tela->findChildren<QLineEdit*>())
            edit->installEventFilter(this);
    }

    bool eventFilter(QObject* alvo, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(alvo);
        if (!edit)
            return false;
        QMenu menu(edit);
        if (m_acoesTela)
            menu.addActions(m_acoesTela(menu));
        MontaMenuEdicao(menu, edit);
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Returning true ends the event here; otherwise Qt's standard menu would open after this
        // one closes.
        return true;
    }

private:
    std::function<QList<QAction*>(QMenu&)> m_acoesTela;
};

}  // namespace

void MontaMenuEdicao(QMenu& menu, QLineEdit* edit)
{
    // The guarded pointer turns null if the edit is destroyed while the menu is open, and the
    // chosen action then does nothing.
    QPointer<QLineEdit> alvo(edit);
    const bool editavel = !edit->isReadOnly() && edit->isEnabled();
    const bool selecao = edit->hasSelectedText();
    auto item = [&](const QString& texto, bool habilitado, std::function<void(QLineEdit&)> acao) {
        QAction* action = menu.addAction(texto, &menu, [alvo, acao] {
            if (alvo)
                acao(*alvo);
        });
        action->setEnabled(habilitado);
    };
    // With no screen entries the menu is still empty, so it does not begin with a separator.
    if (!menu.isEmpty())
        menu.addSeparator();
    item(QStringLiteral("&Desfazer"), editavel && edit->isUndoAvailable(), &QLineEdit::undo);
    menu.addSeparator();
    item(QStringLiteral("Re&cortar"), editavel && selecao, &QLineEdit::cut);
    item(QStringLiteral("&Copiar"), selecao, &QLineEdit::copy);
    item(QStringLiteral("Col&ar"), editavel, &QLineEdit::paste);
    item(QStringLiteral("E&xcluir"), editavel && selecao, &QLineEdit::del);
    menu.addSeparator();
    item(QStringLiteral("&Selecionar tudo"), !edit->text().isEmpty(), &QLineEdit::selectAll);
}

void InstalaMenuEdicao(QWidget* tela, std::function<QList<QAction*>(QMenu&)> acoesTela)
{
    // The screen is the parent and deletes the object, so no pointer is kept.
    new MenuEdicao(tela, std::move(acoesTela));
}
