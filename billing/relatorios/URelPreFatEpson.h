#pragma once
// "Pré-Faturas Epson": the check of the customer's imported pre-invoice against our NDs, shown
// (EpsonPreFatura, or EpsonPreFatura_NEnc for the invoices no ND carries) or mailed as a
// workbook.
#include <QCheckBox>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelPreFatEpson : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelPreFatEpson(QWidget* parent = nullptr);
    QCheckBox *CbDivergente, *cbNEnc;
    QPushButton* Email;

    PedidoRelatorioFaturamento Pedido() const;
    void ImprimirClick() override;
    // Writes the mailed workbook (the check, only the divergent lines when asked); empty when it
    // could not be written.
    QString GravaPlanilha() const;
    void EmailClick();
};
