#pragma once

#include "tariffs/UCadTarifaModeloPeso.h"

// "Cadastro de Taxas de KM Rodado": the kilometre-run models and their weight bands.
class TFCadTarifaKmRodado : public TFCadTarifaModeloPeso {
    Q_OBJECT
public:
    explicit TFCadTarifaKmRodado(QWidget* parent = nullptr);
};
