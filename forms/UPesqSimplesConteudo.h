#pragma once

#include "forms/UPesqSimples.h"

// Lookup of contents of shipments: returns the code and the description.
class TFPesqSimplesConteudo : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesConteudo(QWidget* parent = nullptr);
};
