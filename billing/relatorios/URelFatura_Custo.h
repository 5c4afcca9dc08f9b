#pragma once
// "Custos por Fatura": the NDs of the invoices of a number range with their charges
// (Fatura_Cliente).
#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelFatura_Custo : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelFatura_Custo(QWidget* parent = nullptr);
    void ImprimirClick() override;
};
