#pragma once
// "Envio do Relatório Credicard": the customer's invoices of a range, mailed as a workbook.
#include "billing/relatorios/UTelaEnvioFaturaCliente.h"

class TFRelFatura_Credicard : public TTelaEnvioFaturaCliente {
    Q_OBJECT
public:
    explicit TFRelFatura_Credicard(QWidget* parent = nullptr);
};
