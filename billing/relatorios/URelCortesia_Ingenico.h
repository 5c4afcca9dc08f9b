#pragma once
// "Envio do Relatório Ingênico": the courtesy NDs of a period of the customer's tax-number root
// (a settings row), mailed as a workbook.
#include "billing/relatorios/UTelaEnvioFaturaCliente.h"

class TFRelCortesia_Ingenico : public TTelaEnvioFaturaCliente {
    Q_OBJECT
public:
    explicit TFRelCortesia_Ingenico(QWidget* parent = nullptr);
    void ImprimirClick() override;
};
