#pragma once

// The driver register with the driver's insurer releases.

#include "forms/UCadModel.h"

class TListaDetalhe;

class TFCadMotorista : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMotorista(QWidget* parent = nullptr);
    void IncluirClick() override;

    TListaDetalhe* Liberacoes = nullptr;  // "Liberação Seguradora"
};
