#pragma once

#include "forms/UPesqSimples.h"

// Lookup of countries: returns the sigla and the name.
class TFPesqSimplesPais : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesPais(QWidget* parent = nullptr);
};
