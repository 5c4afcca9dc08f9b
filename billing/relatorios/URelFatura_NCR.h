#pragma once
// "Envio do Relatório NCR": the customer's invoices of a range, mailed as a workbook.
#include "billing/relatorios/UTelaEnvioFaturaCliente.h"

class TFRelFatura_NCR : public TTelaEnvioFaturaCliente {
    Q_OBJECT
public:
    explicit TFRelFatura_NCR(QWidget* parent = nullptr);
};
