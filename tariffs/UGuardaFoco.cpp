/*
 * Filters the events of the listed controls for a focus loss caused by a window change, then
 * checks one event-loop turn later whether to bring the window and the focus back. The filter
 * object is a child of the screen and is destroyed with it.
 */
#include "tariffs/UGuardaFoco.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

namespace {

class GuardaFoco : public QObject {
public:
    GuardaFoco(QWidget* tela, korv::db::Dataset& registro) : QObject(tela), m_tela(tela), m_registro(&registro) {}

    void guarda(QWidget* controle)
    {
        if (controle)
            controle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::FocusOut ||
            static_cast<QFocusEvent*>(evento)->reason() != Qt::ActiveWindowFocusReason)
            return false;
        // The control may be destroyed before the timer fires; the QPointer then turns null and
        // devolve stops at its first test.
        QPointer<QWidget> controle = static_cast<QWidget*>(objeto);
        // The window that takes the focus is known once the change is over.
        QTimer::singleShot(0, this, [this, controle] { devolve(controle); });
        return false;
    }

private:
    void devolve(QWidget* controle)
    {
        if (!controle || !m_tela || !m_registro || !EmEdicao(*m_registro) || QApplication::activeModalWidget())
            return;
        QWidget* ativa = QApplication::activeWindow();
        QWidget* propria = m_tela->window();
        // A null active window means the user went to another application, which is left alone.
        if (!ativa || ativa == propria)
            return;
        propria->activateWindow();
        propria->raise();
        controle->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QWidget> m_tela;
    QPointer<korv::db::Dataset> m_registro;
};

}  // namespace

void GuardaFocoEmEdicao(QWidget* tela, korv::db::Dataset& registro, std::initializer_list<QWidget*> controles)
{
    auto* guarda = new GuardaFoco(tela, registro);
    for (QWidget* controle : controles)
        guarda->guarda(controle);
}
