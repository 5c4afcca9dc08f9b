#pragma once

// "Performance Vendedor X Cliente" of the clients without seller: what the parties no seller is
// credited with moved in a period, optionally of one state and a CEP range, by payer kind
// (report Performance_Cliente_Sem_Vendedor), or the same rows as a sheet of the web report
// service ("Planilha em Excel").

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class QCheckBox;

class TFRelPerformance_Cliente_Sem_Vendedor : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelPerformance_Cliente_Sem_Vendedor(QWidget* parent = nullptr);
    void ImprimirClick() override;
    void Edt_Estado2Exit();
    void SB_PesqEstado2Click();

    // The sheet request's lines (the web session is added by the request).
    QStringList LinhasPlanilha() const;
    PedidoRelatorio Pedido() const;

    QLineEdit *Edt_Estado2, *Edt_Cep1, *Edt_Cep2;
    QAbstractButton* SB_PesqEstado2;
    QCheckBox* CBExcel;
};
