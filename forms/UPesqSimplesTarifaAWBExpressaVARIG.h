#pragma once

#include "forms/UPesqSimples.h"

// Lookup of express AWB services of one airline: returns the service code.
class TFPesqSimplesTarifaAWBExpressaVARIG : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesTarifaAWBExpressaVARIG(QWidget* parent = nullptr);
};
