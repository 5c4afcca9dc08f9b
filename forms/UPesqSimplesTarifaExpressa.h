#pragma once

#include "forms/UPesqSimplesTarifaCorreio.h"

// Lookup of express tariff models of the client group in CondicaoPesquisa: returns the
// sequence, the description and the cubage standard.
class TFPesqSimplesTarifaExpressa : public TFPesqSimplesTarifaCorreio {
    Q_OBJECT
public:
    explicit TFPesqSimplesTarifaExpressa(QWidget* parent = nullptr);
};
