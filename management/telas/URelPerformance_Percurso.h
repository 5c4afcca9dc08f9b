#pragma once

// "Performance por Percurso": the dispatch notes of a period by origin and destination, of every
// client or of one sender's CNPJ/CPF root (report Performance_Percurso).

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelPerformance_Percurso : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelPerformance_Percurso(QWidget* parent = nullptr);
    void ImprimirClick() override;

    QStringList Formulas() const;
};
