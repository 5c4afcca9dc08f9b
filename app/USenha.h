#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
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
// session tables of the connection and shows the main form.
class TFSenha : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFSenha(TFMenuOperacional* menu, QWidget* parent = nullptr);
    ~TFSenha() override;

    // Creates the form, runs it modally (through the dialog host) and frees it. Answers whether
    // somebody logged in.
    static bool Executa(TFMenuOperacional* menu);

    // The login attempt (Enter anywhere on the form, a click on LblMensagem, automatic login).
    void Ok();
    bool TrataUsuario();
    bool TrataSenha(const QString& senha);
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
    QLabel* LblMensagem;
    QPushButton* BtnSair;
    QPushButton* BtnLoc;
    QTimer* tmAutoLogin;

protected:
    bool previewKeyDown(QKeyEvent& event) override;
    void previewKeyPress(QChar& key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void montaTela();
    void preparaSessao();
    void mostraConfirmacao(bool visivel);
    int grupoDigitado() const;

    TFMenuOperacional* m_menu;
    bool m_confirmacaoDigitada = false;
};
