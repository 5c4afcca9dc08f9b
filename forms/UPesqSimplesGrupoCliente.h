#pragma once

#include "forms/UPesqSimples.h"

// Lookup of client groups: returns the sigla, the name and the group's CNPJ.
class TFPesqSimplesGrupoCliente : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesGrupoCliente(QWidget* parent = nullptr);
};
