#pragma once

#include "tariffs/UCadTarifaCliente.h"

// "Cadastro de Tarifa Expressa": the express freight tariffs of the client groups. The band's
// fixed-value choice is "SIM" or "NÀO" (no exceeding kilo).
class TFCadTarifaExpressa : public TFCadTarifaCliente {
    Q_OBJECT
public:
    explicit TFCadTarifaExpressa(QWidget* parent = nullptr);
};
