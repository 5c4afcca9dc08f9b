#pragma once
// "Envio do Relatório Noritsu": the customer's invoices of a range, mailed as a workbook.
#include "billing/relatorios/UTelaEnvioFaturaCliente.h"

class TFRelFatura_Noritsu : public TTelaEnvioFaturaCliente {
    Q_OBJECT
public:
    explicit TFRelFatura_Noritsu(QWidget* parent = nullptr);
};
