#pragma once

// "Permissões de Usuários": gives the destination user (company group and user name) the rights
// of the origin user: the ordinary rights, or those of the document archive. The copy and its
// log row are written together.

#include <QString>

#include "platform/ui/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFCopiaDireitosUsuario : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFCopiaDireitosUsuario(QWidget* parent = nullptr);

    // Selects the origin company group by its sigla and fills the origin user.
    void DefineOrigem(const QString& sigla, const QString& usuario);
    void Btn_CopiarClick();

    // Archive rights instead of the ordinary ones.
    bool Ged = false;

    QComboBox* CB_GrupoOrigem;
    QLineEdit* Edt_UsuarioOrigem;
    QComboBox* CB_GrupoDestino;
    QLineEdit* Edt_UsuarioDestino;
    QPushButton* Btn_Copiar;

private:
    void montaTela();
};
