#pragma once
// "Relatório Analítico de Faturas": the NDs of the invoices of a number range, as a report
// (Analitico_Fatura) or, with "Excel", as the catalogued spreadsheet of the report service (whose
// values the service leaves out for users with the right "Não Visualiza Valores").
#include <QCheckBox>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

// The catalogued spreadsheet of the analytic invoice report.
inline constexpr int kRelatorioAnaliticoFatura = 2401;

class TFRelAnalitico_Fatura : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelAnalitico_Fatura(QWidget* parent = nullptr);
    QCheckBox* cbx_Excel;
    void ImprimirClick() override;
    // The lines of the spreadsheet request (the session line is added when it is sent).
    static QStringList LinhasPlanilha(int primeira, int ultima);
};
