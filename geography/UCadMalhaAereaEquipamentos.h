#pragma once

// "Cadastro de Embarques - Equipamentos": aircraft equipment with its size and weight limits.

#include "forms/UCadModel.h"

class TFCadMalhaAereaEquipamentos : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMalhaAereaEquipamentos(QWidget* parent = nullptr);
    void PesquisarClick() override;

private:
    void montaTela();
};
