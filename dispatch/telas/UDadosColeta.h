#pragma once

// "Dados da Coleta": the date and time the linked pick-up was carried out. OK checks it at once
// (an unreadable or refused date counts as none); Cancelar records none. Shown modally as soon as
// it is created, owned by the dispatch-note screen.

#include <QPushButton>

#include "platform/ui/MaskEdit.h"
#include "platform/ui/Screen.h"

class TNotaDespacho;

class TFDadosColeta : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFDadosColeta(QWidget* owner, TNotaDespacho& nota);

    void BtnOkClick();
    void BtnCancelarClick();

    korv::ui::MaskEdit* EdtDataHora;
    QPushButton* BtnOk;
    QPushButton* BtnCancelar;

private:
    TNotaDespacho& m_nota;
};

// Creates the dialog for the note and shows it modally.
void CriaDadosColetaND(QWidget* owner, TNotaDespacho& nota);
