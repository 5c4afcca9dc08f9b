/*
 * Attaches an event filter to a button and runs the given action at each EnabledChange; the filter
 * is the button's child and is deleted with it.
 */
#include "forms/UAcompanhaBotao.h"

#include <QEvent>
#include <QWidget>

namespace {

class Acompanha : public QObject {
public:
    Acompanha(QWidget* botao, std::function<void()> acao) : QObject(botao), m_acao(std::move(acao))
    {
        botao->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*objeto*/, QEvent* evento) override
    {
        if (evento->type() == QEvent::EnabledChange)
            m_acao();
        // False passes the event on to the button.
        return false;
    }

private:
    std::function<void()> m_acao;
};

}  // namespace

void AoMudarHabilitacao(QWidget* botao, std::function<void()> acao)
{
    if (botao)
        new Acompanha(botao, std::move(acao));
}
