#pragma once

// "Acompanhamento de Entregas": the delivery follow-up of a customer's NDs issued in a period,
// from one origin or all, sorted by destination.
//
// Objects: the customer and origin fields (TFiltroClienteRelatorio), EdtDataInicial,
// EdtDataFinal, Imprimir, Sair.

#include "platform/ui/DBControls.h"
#include "platform/ui/Screen.h"
#include "tracking/UFiltroClienteRelatorio.h"

class QPushButton;

namespace korv::report {
class Relatorio;
}

class TFRelAcompanhamento_Entrega : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelAcompanhamento_Entrega(QWidget* parent = nullptr);

    // The report for what is typed (the filters checked by ImprimirClick).
    korv::report::Relatorio MontaRelatorio() const;
    void ImprimirClick();

    TFiltroClienteRelatorio* Cliente;
    korv::ui::DBDateEdit *EdtDataInicial, *EdtDataFinal;
    QPushButton *Imprimir, *Sair;
};
