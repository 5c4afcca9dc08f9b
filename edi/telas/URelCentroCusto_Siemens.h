#pragma once

// "Centro de Custo Siemens": the freight of the customer's configured invoices issued in the
// period, per cost-centre destination of their NFs' split, shown in the report preview.

#include "FuncaoGlobal/URelatorio.h"
#include "platform/ui/Screen.h"

class QDateEdit;
class QPushButton;

class TFRelCentroCusto_Siemens : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFRelCentroCusto_Siemens(QWidget* parent = nullptr);

    QDateEdit* Data_Inicial;
    QDateEdit* Data_Final;
    QPushButton* Enviar;
    QPushButton* Sair;

    // The report of the dates shown: the rows computed for this request only.
    PedidoRelatorio Pedido() const;
    void EnviarClick();
};
