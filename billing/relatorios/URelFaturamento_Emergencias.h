#pragma once
// "Faturamento de Emergênciais": the invoiced NDs with an emergency charge issued in a period,
// whose sender or recipient has the client's tax-id root.
#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelFaturamento_Emergencias : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelFaturamento_Emergencias(QWidget* parent = nullptr);
    void ImprimirClick() override;
};
