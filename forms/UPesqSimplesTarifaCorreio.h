#pragma once

#include "forms/UPesqSimples.h"

// Lookup of postal-rate tariff models of the client group in CondicaoPesquisa: returns the
// sequence, the description and the cubage standard.
class TFPesqSimplesTarifaCorreio : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesTarifaCorreio(QWidget* parent = nullptr);

protected:
    // The same lookup over another view of tariff models.
    TFPesqSimplesTarifaCorreio(QWidget* parent, const QString& titulo, const QString& view);
};
