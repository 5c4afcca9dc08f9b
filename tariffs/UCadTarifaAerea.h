#pragma once

#include "tariffs/UCadTarifaCliente.h"

// "Cadastro de Tarifa Aérea": the air freight tariffs of the client groups.
class TFCadTarifaAerea : public TFCadTarifaCliente {
    Q_OBJECT
public:
    explicit TFCadTarifaAerea(QWidget* parent = nullptr);
};
