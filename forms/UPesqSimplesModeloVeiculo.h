#pragma once

#include "forms/UPesqSimples.h"

// Lookup of vehicle models: returns the model's sigla and description.
class TFPesqSimplesModeloVeiculo : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesModeloVeiculo(QWidget* parent = nullptr);
};
