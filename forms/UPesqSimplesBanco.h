#pragma once

#include "forms/UPesqSimples.h"

// Lookup of banks: returns the sigla, the bank number and the name.
class TFPesqSimplesBanco : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesBanco(QWidget* parent = nullptr);
};
