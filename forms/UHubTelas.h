#pragma once

// The page of a hub screen (the services hub, the delivery-deadline hub) in which the screen of
// the chosen option runs embedded: borderless, filling the page, its Sair hidden unless the
// option keeps it. One screen at a time; a screen that closes itself (Sair) leaves the page
// empty until the next choice. Before it drops a screen whose record is being included or
// changed, the page asks the clerk; a "No" keeps that screen and its change.
//
// Objects: the page itself is named by its owner; the embedded screen keeps its own names.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;

class THubTelas : public QWidget {
    Q_OBJECT
public:
    explicit THubTelas(QWidget* parent = nullptr);
    ~THubTelas() override;

    // The embedded screen, null before any choice and after it closed.
    QWidget* TelaAtual() const;

    // Creates the screen registered as `classe`, hands it to `prepara` (the hub's context) and
    // embeds it in place of the current one. Null, with nothing changed, when the clerk keeps
    // the current screen's pending change; null, with the page left empty and the registry's
    // message shown, when the class is not available.
    QWidget* Abre(const QString& classe, const std::function<void(QWidget*)>& prepara = {},
                  bool mantemSair = false);

    // Closes the embedded screen; false when it has a pending change the clerk keeps.
    bool FechaTelaAtual();

    // Whether `tela` is including or changing a record (any of its datasets is).
    static bool TemAlteracaoPendente(const QWidget* tela);

private:
    void embute(QWidget* tela, bool mantemSair);

    QPointer<QWidget> m_tela;
};

// Hides the "Sair" button of a screen embedded in a hub or in a page (the host closes it); a
// button of a tool bar is hidden through its action, as the tool bar keeps its widgets' state.
void EscondeSair(QWidget* tela);
// Hides a button of a tool bar for good.
void EscondeBotaoDaBarra(QAbstractButton* botao);

// The question asked before an embedded screen with a pending change is dropped.
extern const char* const kPerguntaDescartaAlteracao;
