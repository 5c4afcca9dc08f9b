#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/ui/Screen.h"

class QFrame;
class TFMenuOperacional;

// The values of an automatic login: group and user from the command-line arguments "grp:" and
// "user:", the password from the environment variable KORVELTA_SENHA_AUTOLOGIN (a password on
// the command line would show in the process list).
struct LoginAutomatico {
    QString grupo;
    QString usuario;
    QString senha;
};
std::optional<LoginAutomatico> DadosLoginAutomatico(const QStringList& argumentos, const QString& senha);
// The warning for a password of that age in days, when it is due.
std::optional<QString> TextoExpiracaoSenha(std::optional<int> diasSenha);

// The login form "Senha para Acesso": company group, user and password; a user without a
// password sets one (typed twice). A completed login fills the session values, prepares the
// session tables of the connection and shows the main form. The same form changes the logged
// user's password: current password, new password and its confirmation.
class TFSenha : public korv::ui::DialogForm {
    Q_OBJECT
public:
    enum class Modo { Login, AlteracaoSenha };

    // Makes the main form when the login first needs it (the program's start: the login window
    // shows before the main form is built).
    using CriaMenu = std::function<TFMenuOperacional*()>;

    explicit TFSenha(TFMenuOperacional* menu, QWidget* parent = nullptr, Modo modo = Modo::Login);
    explicit TFSenha(CriaMenu criaMenu);
    ~TFSenha() override;

    // Creates the form, runs it modally (through the dialog host) and frees it. Answers whether
    // somebody logged in.
    static bool Executa(TFMenuOperacional* menu);
    static bool Executa(CriaMenu criaMenu);
    // Starts the run's first statement, which opens the main connection, on the data module's
    // opening thread, so that the connection opens while the splash and this window are built.
    // Does nothing without a data module, while an opening is pending or once the connection is
    // open.
    static void AbreConexaoAntecipada();
    // The password change of the logged user ("Alterar Senha"), modal. Answers whether the
    // password was changed; the session goes on either way.
    static bool AlteraSenha(TFMenuOperacional* menu);

    // The login attempt (Enter anywhere on the form, a click on LblMensagem, automatic login).
    void Ok();
    bool TrataUsuario();
    bool TrataSenha(const QString& senha);
    // The password change: the current password must match; the new one is typed twice.
    void TrocaSenha();
    void AtualizacaoKorvelta();
    void CarregaConfiguracaoGrupo(int grupo);
    void AvisaExpiracaoSenha();
    void Ed_UsuarioExit();
    void tmAutoLoginTimer();
    void BtnSairClick();
    bool ConfirmacaoDigitada() const { return m_confirmacaoDigitada; }

    QLineEdit* Edt_Grupo;
    QLineEdit* Ed_Usuario;
    QLineEdit* Ed_Senha;
    QFrame* P_Confirma;
    QLineEdit* Ed_Confirma;
    QFrame* P_NovaSenha;  // the password change only
    QLineEdit* Ed_NovaSenha;
    QLabel* LblMensagem;
    QPushButton* BtnSair;
    QPushButton* BtnLoc;
    QTimer* tmAutoLogin;

protected:
    bool previewKeyDown(QKeyEvent& event) override;
    void previewKeyPress(QChar& key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void montaTela();
    void abreConexaoEmParalelo();
    void aguardaConexao();
    void preparaSessao();
    void mostraConfirmacao(bool visivel);
    int grupoDigitado() const;

    void preparaAlteracaoSenha();
    void encerraSessaoRecusada(const QString& motivo);

    TFMenuOperacional* m_menu;
    CriaMenu m_criaMenu;
    Modo m_modo;
    bool m_confirmacaoDigitada = false;
    // The account whose first password is being confirmed, fixed when the confirmation opens.
    int m_grupoConfirmacao = 0;
    QString m_usuarioConfirmacao;
};
