#pragma once

// "Cadastro de Capacidade": the capacities that company groups give cost figures for. Left with
// Sair it hands the capacity shown to the screen that opened it (RetornoPesquisa1).

#include "forms/UCadModel.h"

class TFCadCapacidade : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCapacidade(QWidget* parent = nullptr);

    void IncluirClick() override;

private:
    void montaTela();
};
