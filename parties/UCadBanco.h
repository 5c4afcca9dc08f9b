#pragma once

// Banks of the collection (table BANCO, key SIGLA typed by the clerk): the number, agency and
// account, and the collection data that the bank-slip remittance of the bank's layout carries.
// The screen of menu Cadastro > Banco; Sair leaves the shown bank's sigla, number and name in the
// lookup registers.

#include "forms/UCadModel.h"

class TFCadBanco : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadBanco(QWidget* parent = nullptr);

    void IncluirClick() override;

protected:
    void HabilitaCampos(bool habilitado) override;
};
