#pragma once

#include "forms/UPesqSimples.h"

// "Pesquisa de Vendedor": the seller lookup. Returns the code and the name; RetornoPesquisa3 is
// cleared.
class TFPesqSimplesVendedor : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesVendedor(QWidget* parent = nullptr);
};
