#pragma once

#include "forms/UPesqSimples.h"

// Lookup of capacities: returns the quantity.
class TFPesqSimplesCapacidade : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesCapacidade(QWidget* parent = nullptr);
};
