#pragma once

// "Entrega por Cliente": the deliveries of a customer's NDs issued on one day from one origin.
//
// Objects: the customer and origin fields (TFiltroClienteRelatorio), EdtData, Imprimir, Sair.

#include "platform/ui/DBControls.h"
#include "platform/ui/Screen.h"
#include "tracking/UFiltroClienteRelatorio.h"

class QPushButton;

namespace korv::report {
class Relatorio;
}

class TFRelEntrega_Cliente : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelEntrega_Cliente(QWidget* parent = nullptr);

    korv::report::Relatorio MontaRelatorio() const;
    void ImprimirClick();

    TFiltroClienteRelatorio* Cliente;
    korv::ui::DBDateEdit* EdtData;
    QPushButton *Imprimir, *Sair;
};
