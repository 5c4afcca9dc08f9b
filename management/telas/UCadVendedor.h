#pragma once

// "Cadastro de Vendedor": the firm's sellers, each in a company group, with an optional
// supervisor (another seller, chosen only through the seller lookup). As a picker, Sair leaves
// the shown seller's code and name in RetornoPesquisa1 and 2.

#include "forms/UCadModel.h"

class QAbstractButton;
class QLineEdit;

class TFCadVendedor : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadVendedor(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;

    QAbstractButton* SB_PesqGrupoEmp = nullptr;
    QLineEdit* EdtSupervisor = nullptr;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void SB_PesqGrupoEmpClick();
    void mostraSupervisor();
};
