#pragma once

// "Conferência Carga com Retorno": a customer's NDs of a period that carry return cargo, each
// with the ND it returns, as a PDF opened in the workstation's viewer.
//
// Objects: the customer fields (TFiltroClienteRelatorio), EdtPeriodo ("Período"), EdtAte ("Até"),
// Imprimir, Sair.

#include "platform/ui/DBControls.h"
#include "platform/ui/Screen.h"
#include "tracking/UFiltroClienteRelatorio.h"

class QPushButton;

namespace korv::report {
class Relatorio;
}

class TFRelCarga_Retorno : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelCarga_Retorno(QWidget* parent = nullptr);

    korv::report::Relatorio MontaRelatorio() const;
    // Writes the PDF and opens it; answers the file (empty when nothing was printed).
    QString ImprimirClick();

    TFiltroClienteRelatorio* Cliente;
    korv::ui::DBDateEdit *EdtPeriodo, *EdtAte;
    QPushButton *Imprimir, *Sair;
};
