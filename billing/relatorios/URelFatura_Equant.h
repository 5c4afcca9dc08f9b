#pragma once
// "Envio do Relatório Equant": the customer's invoices of a range, mailed as a workbook.
#include "billing/relatorios/UTelaEnvioFaturaCliente.h"

class TFRelFatura_Equant : public TTelaEnvioFaturaCliente {
    Q_OBJECT
public:
    explicit TFRelFatura_Equant(QWidget* parent = nullptr);
};
