#pragma once
// "Faturamento por Filiais": the freight of the invoiced NDs issued in a period, per branch.
#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelFaturamento_Filial : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelFaturamento_Filial(QWidget* parent = nullptr);
    void ImprimirClick() override;
};
