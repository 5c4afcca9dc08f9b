#pragma once

#include "forms/UPesqSimplesTarifaAerea.h"

// The same lookup over the road tariff models.
class TFPesqSimplesTarifaRodoviaria : public TFPesqSimplesTarifaAerea {
    Q_OBJECT
public:
    explicit TFPesqSimplesTarifaRodoviaria(QWidget* parent = nullptr);
};
