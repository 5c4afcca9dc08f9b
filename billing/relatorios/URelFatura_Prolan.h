#pragma once
// "Envio do Relatório Prolan": the customer's invoices of a range, mailed as a workbook.
#include "billing/relatorios/UTelaEnvioFaturaCliente.h"

class TFRelFatura_Prolan : public TTelaEnvioFaturaCliente {
    Q_OBJECT
public:
    explicit TFRelFatura_Prolan(QWidget* parent = nullptr);
};
