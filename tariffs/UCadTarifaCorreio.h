#pragma once

#include "tariffs/UCadTarifaCliente.h"

// "Cadastro de Tarifa Fracionada": the fractional freight tariffs of the client groups, priced
// in the manner of the postal rates: each validity belongs to the localization of the delivery
// (capital or interior) with its SEDEX value and the flag that has the route quoted by the postal
// service; its bands belong to that localization.
class TFCadTarifaCorreio : public TFCadTarifaCliente {
    Q_OBJECT
public:
    explicit TFCadTarifaCorreio(QWidget* parent = nullptr);
};
