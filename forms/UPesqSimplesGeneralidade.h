#pragma once

#include "forms/UPesqSimples.h"

// Lookup of surcharge models of the client group in CondicaoPesquisa: returns the sequence, the description
// and the tariff type.
class TFPesqSimplesGeneralidade : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesGeneralidade(QWidget* parent = nullptr);
};
