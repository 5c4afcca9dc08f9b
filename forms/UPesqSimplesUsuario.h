#pragma once

#include "forms/UPesqSimples.h"

// Lookup of users: returns the company group and the login.
class TFPesqSimplesUsuario : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesUsuario(QWidget* parent = nullptr);
};
