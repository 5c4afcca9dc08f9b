/*
 * Keeps one screen at a time as a child widget of this page. Abre first clears the present one
 * through FechaTelaAtual, which may refuse over an unsaved record, then creates the next by class
 * name, lets the caller prepare it and embeds it. A QPointer holds it, so a screen deleted
 * elsewhere reads as null.
 */
#include "forms/UHubTelas.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormRegistry.h"

const char* const kPerguntaDescartaAlteracao =
    "A tela aberta tem uma inclusão ou alteração não gravada. Deseja descartá-la?";

THubTelas::THubTelas(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

THubTelas::~THubTelas()
{
    // The embedded screen goes first: it may still read its hub's context while it closes.
    delete m_tela.data();
}

QWidget* THubTelas::TelaAtual() const
{
    // A screen closed by its own Sair is only hidden until its deletion runs.
    return m_tela && !m_tela->isHidden() ? m_tela.data() : nullptr;
}

bool THubTelas::TemAlteracaoPendente(const QWidget* tela)
{
    if (!tela)
        return false;
    // The search covers the whole subtree, so datasets of nested lists count too.
    for (const korv::db::Dataset* dataset : tela->findChildren<korv::db::Dataset*>()) {
        const korv::db::DatasetState estado = dataset->state();
        if (estado == korv::db::DatasetState::Insert || estado == korv::db::DatasetState::Edit)
            return true;
    }
    return false;
}

bool THubTelas::FechaTelaAtual()
{
    // A hidden screen gives null here and raises no question, yet the test on m_tela below still
    // deletes it.
    QWidget* tela = TelaAtual();
    if (tela && TemAlteracaoPendente(tela) &&
        MensagemSistema(this, QString::fromUtf8(kPerguntaDescartaAlteracao), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (m_tela) {
        // Closing may already delete the screen; m_tela is then null and the delete does nothing.
        m_tela->close();
        delete m_tela.data();
    }
    return true;
}

QWidget* THubTelas::Abre(const QString& classe, const std::function<void(QWidget*)>& prepara, bool mantemSair)
{
    if (!FechaTelaAtual())
        return nullptr;
    QWidget* tela = korv::ui::FormRegistry::create(classe);
    if (!tela) {
        MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(classe), MB_ICONWARNING);
        return nullptr;
    }
    // Runs before the screen is parented and shown, so its first show already finds the context.
    if (prepara)
        prepara(tela);
    embute(tela, mantemSair);
    return tela;
}

void THubTelas::embute(QWidget* tela, bool mantemSair)
{
    m_tela = tela;
    // Changing the parent or the window flags hides a widget, hence the show after both.
    tela->setParent(this);
    tela->setWindowFlags(Qt::Widget);
    layout()->addWidget(tela);
    tela->show();
    if (!mantemSair)
        EscondeSair(tela);
}

void EscondeSair(QWidget* tela)
{
    if (auto* sair = tela->findChild<QAbstractButton*>(QStringLiteral("Sair")))
        EscondeBotaoDaBarra(sair);
}

void EscondeBotaoDaBarra(QAbstractButton* botao)
{
    // A widget in a tool bar is shown by its action: hiding the widget alone does not last.
    if (auto* barra = qobject_cast<QToolBar*>(botao->parentWidget())) {
        for (QAction* acao : barra->actions())
            if (barra->widgetForAction(acao) == botao)
                acao->setVisible(false);
        // A separator stays only between two groups that still show a button.
        QAction* separador = nullptr;
        // Separators are hidden as they are met; the first after a visible button waits in
        // separador until another visible action brings it back. With A | B | C and B hidden, the
        // first separator returns at C and the second stays hidden.
        bool antes = false;
        for (QAction* acao : barra->actions()) {
            if (acao->isSeparator()) {
                acao->setVisible(false);
                if (antes && !separador)
                    separador = acao;
            } else if (acao->isVisible()) {
                if (separador)
                    separador->setVisible(true);
                separador = nullptr;
                antes = true;
            }
        }
    }
    botao->hide();
}
