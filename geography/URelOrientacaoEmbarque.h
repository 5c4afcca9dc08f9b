#pragma once

// "Relatório de Orientação de Embarque": the origin and the choice of flights (preferential,
// not preferential or all) of the shipment orientation sheet. OK leaves the origin in
// RetornoPesquisa1 and "S", "N" or "T" in RetornoPesquisa2; Cancelar leaves "CANCELAR" in
// RetornoPesquisa1.

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TFRelOrientacaoEmbarque : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFRelOrientacaoEmbarque(QWidget* parent = nullptr);

    void Btn_OkClick();
    void Btn_CancelarClick();
    // Closing the window any other way cancels too.
    void reject() override;

    QLineEdit* Edt_Origem;
    QRadioButton* RB_Preferencial;
    QRadioButton* RB_NaoPreferencial;
    QRadioButton* RB_Todos;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancelar;

private:
    void montaTela();
};
