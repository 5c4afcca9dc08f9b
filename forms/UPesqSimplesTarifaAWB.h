#pragma once

#include "forms/UPesqSimples.h"

// Lookup of airline AWB tariffs: returns the carrier's sigla and name.
class TFPesqSimplesTarifaAWB : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesTarifaAWB(QWidget* parent = nullptr);
};
