#pragma once

#include "forms/UPesqSimples.h"

// Lookup of packagings: returns the code and the description.
class TFPesqSimplesEmbalagem : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesEmbalagem(QWidget* parent = nullptr);
};
