#pragma once

// "Inativar serviço": asks the closing date of a service for one client. OK leaves the text
// typed in RetornoPesquisa1, which is emptied when the dialog is created.

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;

class TFCadServicoClienteInativarServico : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFCadServicoClienteInativarServico(QWidget* owner = nullptr);

    QLineEdit* EdtDataEncerramento;
    QPushButton* BtnOk;

    void BtnOkClick();
};
