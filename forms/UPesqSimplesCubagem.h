#pragma once

#include "forms/UPesqSimples.h"

// Lookup of the standard boxes of the client group in CondicaoPesquisa ("Pesquisa de Padrão
// Cubagem"): returns the box's client group and code.
class TFPesqSimplesCubagem : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesCubagem(QWidget* parent = nullptr);
};
