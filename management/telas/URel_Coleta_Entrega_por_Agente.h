#pragma once

// "Relatório - Coleta / Entrega por Agente": an airport's dispatch notes of a period, those
// picked up there apart from those delivered there, cancelled notes included (report
// Coleta_Entrega_por_Agente). The airport code comes only from its lookup.

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRel_Coleta_Entrega_por_Agente : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRel_Coleta_Entrega_por_Agente(QWidget* parent = nullptr);
    void ImprimirClick() override;
    void BitBtn2Click();

    QLineEdit* Edt_SiglaAerea;
    QAbstractButton* BitBtn2;
};
