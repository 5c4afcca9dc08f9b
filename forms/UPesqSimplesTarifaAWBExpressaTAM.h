#pragma once

#include "forms/UPesqSimples.h"

// Lookup of the airlines with an express AWB tariff: returns the airline and its name.
class TFPesqSimplesTarifaAWBExpressaTAM : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesTarifaAWBExpressaTAM(QWidget* parent = nullptr);
};
