#pragma once

#include "tariffs/UCadTarifaModeloPeso.h"

// "Cadastro de Taxas de Pedágio": the toll models and their weight bands, imported from a workbook.
class TFCadTarifaPedagio : public TFCadTarifaModeloPeso {
    Q_OBJECT
public:
    explicit TFCadTarifaPedagio(QWidget* parent = nullptr);
};
