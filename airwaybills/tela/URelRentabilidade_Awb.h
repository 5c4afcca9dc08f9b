#pragma once

// "Rentabilidade AWB": revenue, cost and margin of the waybills of a period, by waybill, by note
// or summed per carrier and origin (RPO, RPO_Detalhes, RPO_Sintetico).
#include "airwaybills/tela/UTelaRelatorioAWB.h"

#include <QComboBox>
#include <QRadioButton>

class TFRelRentabilidade_Awb : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelRentabilidade_Awb(QWidget* parent = nullptr);
    QLineEdit *Edt_Origem, *Edt_OrigDesc, *EdtTransp, *Edt_TranspDesc;
    QRadioButton *RG_Analitico, *RG_Detalhes, *RG_Sintetico;
    QComboBox* cbModal;
    // The report file chosen and the view it reads.
    QString Relatorio() const;
    void ImprimirClick() override;
};
