#pragma once

// "Enviar e-mail de ativação de senha de usuário": asks the database to mail a staff login's web
// account the link to set its password.

#include "platform/ui/Screen.h"

class QAbstractButton;
class QLineEdit;
class QPushButton;

class TFEmailAtivacaoSenhaUsuario : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFEmailAtivacaoSenhaUsuario(QWidget* parent = nullptr);

    void SB_PesqUsuarioClick();
    void Bit_EmailAtivacaoClick();

    QLineEdit *Edt_Usuario, *Edt_Grupo, *Edt_Email;
    QAbstractButton* SB_PesqUsuario;
    QPushButton *Bit_EmailAtivacao, *Sair;
};
