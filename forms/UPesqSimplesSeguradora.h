#pragma once

#include "forms/UPesqSimples.h"

// Lookup of insurers ("Seguradora"): by code or description; returns the code and the description.
class TFPesqSimplesSeguradora : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesSeguradora(QWidget* parent = nullptr);
};

// Lookup of insurance policies ("Pesquisa de Apólice"): by code or number; returns the code and
// the number.
class TFPesqSimplesSeguradoraapolice : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesSeguradoraapolice(QWidget* parent = nullptr);
};
