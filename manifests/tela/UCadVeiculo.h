#pragma once

// The vehicle register: the vehicles a manifest can run on, by plate.

#include "forms/UCadModel.h"

class TFCadVeiculo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadVeiculo(QWidget* parent = nullptr);
    void IncluirClick() override;
};
