#pragma once

// The vehicle model register, with the manifest's vehicle class of each model.

#include "forms/UCadModel.h"

class TFCadModeloVeiculo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadModeloVeiculo(QWidget* parent = nullptr);
};
