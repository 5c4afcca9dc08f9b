#pragma once

// "Cadastro Malha Aérea Via - Transportadora": the working hours of each carrier at a via. The
// screen shows every carrier of the via found; the edits show the current row.

#include "forms/UCadModel.h"

class QLineEdit;

namespace korv::ui {
class DBGrid;
}

class TFCadMalhaAereaViaTransportadora : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMalhaAereaViaTransportadora(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;
    void SB_ViaClick();
    void SB_TransportadoraClick();

    QLineEdit* Edt_NomeTransportadora;
    korv::ui::DBGrid* Grid_Horarios;

private:
    void montaTela();
    void mostraNome();
};
