#pragma once

// "Cadastro de Confrete Acordado": the co-freight agreed for an AWB, its commission type and
// justification, with who created and last changed it.

#include <QPushButton>

#include "forms/UCadModel.h"

class TFCadConfreteAcordado : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadConfreteAcordado(QWidget* parent = nullptr);

    void GravarClick() override;
    void PesquisarClick() override;
    void AwbClick();
    void TipoComissaoClick();

    QPushButton *SB_PesqAwb, *SB_PesqTipo;

protected:
    void HabilitaCampos(bool habilitado) override;
};
