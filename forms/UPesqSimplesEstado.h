#pragma once

#include "forms/UPesqSimples.h"

// Lookup of states: returns the sigla and the name.
class TFPesqSimplesEstado : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesEstado(QWidget* parent = nullptr);
};
