#pragma once
// "Resumo Faturamento": the summary of the invoices of a number range (Resumo_Fatura).
#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelResumo_Fatura : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelResumo_Fatura(QWidget* parent = nullptr);
    void ImprimirClick() override;
};
