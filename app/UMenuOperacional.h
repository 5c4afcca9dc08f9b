#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <functional>

class QAction;
class QToolBar;
class QToolButton;

// The main form: tool bar with the exit button and the red label of the last error, the main
// menu (locked until a login applies the user's rights) and the status bar of the session.
class TFMenuOperacional : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMenuOperacional(QWidget* parent = nullptr);

    // The application-wide error handler: a friendly text for the error from the database, in the
    // label of the tool bar and in a message box above every window; the focus goes back to the
    // control where the error arose.
    void Exception(QObject* sender, const QString& mensagem);
    // Presents an error text to the user.
    void MostraErro(const QString& texto);

    // The exit button: asks for confirmation once, then asks the window to close.
    void BtnSairClick();
    // Menu Manutenção > "Atualização": starts the updater of the working folder and ends the
    // program without waiting for background work.
    void Atualizao1Click();
    bool SaidaConfirmada() const { return m_saidaConfirmada; }

    // Locks every item of the main menu (until a login applies the rights).
    void BloqueiaMenus();
    // Applies the logged user's menu rights.
    void AplicaAcessoMenus();

    // Panels of the status bar, from 0.
    void setPainel(int painel, const QString& texto);
    QString painel(int painel) const;

    // Whether the error label is shown on the tool bar.
    bool MensagemErroVisivel() const;

    QToolBar* ToolBar1;
    QToolButton* BtnSair;
    QLabel* LblMensagem;
    QAction* Atualizao1;
    QAction* AlterarSenha1;
    QLabel* ImgLogo;

    // How the update item starts the updater (replaced in tests).
    std::function<void(const QString& programa)> iniciaPrograma;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void montaTela();
    void mostraValoresIniciais();
    bool podeFechar();

    std::vector<QLabel*> m_paineis;
    QAction* m_acaoLblMensagem = nullptr;
    bool m_saidaConfirmada = false;
};

// The main form of the run (null before it is created).
extern TFMenuOperacional* FMenuOperacional;
