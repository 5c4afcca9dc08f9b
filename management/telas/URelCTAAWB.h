#pragma once

// "Listagem CTA em AWB": the dispatch notes whose house document number lies in a range
// (report CtaAwb). Numbers are compared as numbers, so 9 comes before 10.

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelCTAAWB : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelCTAAWB(QWidget* parent = nullptr);
    void ImprimirClick() override;

    QLineEdit *EdtAwbIni, *EdtAwbFim;
};
