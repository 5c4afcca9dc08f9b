#pragma once
// "Dados para Gráfico NCR": the shipments of the configured customer issued in a period, per
// destination, for its chart.
#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelGraficoNCR : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelGraficoNCR(QWidget* parent = nullptr);
    void ImprimirClick() override;
};
