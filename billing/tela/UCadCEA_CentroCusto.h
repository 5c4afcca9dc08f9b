#pragma once

// "Cadastro de Centro de Custo [C&A]": the retail customer's cost centres, a code typed on
// insert and never changed (a wrong one is deleted and typed again). As a picker, Sair leaves the
// code shown in RetornoPesquisa1.

#include "forms/UCadModel.h"

class TFCadCEA_CentroCusto : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCEA_CentroCusto(QWidget* parent = nullptr);

    void GravarClick() override;
    void ExcluirClick() override;

protected:
    void HabilitaCampos(bool habilitado) override;
};
