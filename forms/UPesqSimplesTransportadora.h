#pragma once

#include "forms/UPesqSimples.h"

// Lookup of carriers: OK returns the sigla and the name (the third register emptied); a double
// click on the grid also returns the CNPJ. The CNPJ edit takes digits only.
class TFPesqSimplesTransportadora : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesTransportadora(QWidget* parent = nullptr);

protected:
    void PreencheRetornos(bool duploClique) override;
};
