#pragma once

#include "forms/UPesqSimples.h"

// The lookup of unitizers by id, packaging and unit value: returns ID_UNITIZADOR.
class TFrmPesqSimplesUnitizador : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFrmPesqSimplesUnitizador(QWidget* parent = nullptr);
};
