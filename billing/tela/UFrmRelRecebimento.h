#pragma once
// "Relatório de Recebimento" (CRB > Relatório de Recebimento): the invoices whose bank entry
// falls in a period, grouped by client or by the day of entry.
//
// Objects: DataInicio ("Data Inicial"), DataFim ("Data Final"), RBtnCli and RBtnData ("Agrupar
// por:"), Imprimir, Sair.
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/DBControls.h"
#include "platform/ui/Screen.h"

namespace korv::report {
class Relatorio;
}

class TFrmRelRecebimento : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFrmRelRecebimento(QWidget* parent = nullptr);

    // The report of the grouping chosen for the period typed.
    korv::report::Relatorio MontaRelatorio() const;
    void ImprimirClick();

    korv::ui::DBDateEdit *DataInicio, *DataFim;
    QRadioButton *RBtnCli, *RBtnData;
    QPushButton *Imprimir, *Sair;
};
