#pragma once

// "Teste de Prazo Entrega ND": the deadline of one dispatch note and the log of how it was
// found, with the order of the search in a fixed memo beside it. Opened from the deadline hub.
//
// Objects: Edt_Grupo, Edt_ND, SB_PesqND, btnCalcular, mmResultado, mmProcedimento.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/ui/Screen.h"

class TFTestaPrazoEntrega : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFTestaPrazoEntrega(QWidget* parent = nullptr);

    void SB_PesqNDClick();
    void btnCalcularClick();

    QLineEdit* Edt_Grupo;
    QLineEdit* Edt_ND;
    QAbstractButton* SB_PesqND;
    QPushButton* btnCalcular;
    QPlainTextEdit* mmResultado;
    QPlainTextEdit* mmProcedimento;

private:
    void montaTela();
};
