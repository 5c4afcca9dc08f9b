#pragma once

// "Awb por Período": the waybills issued in a period, of an origin and a destination when given
// (Awb_Periodo_Proc).
#include "airwaybills/tela/UTelaRelatorioAWB.h"

class TFRelAwb_Periodo : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelAwb_Periodo(QWidget* parent = nullptr);
    QLineEdit *Edtorigem, *EdtDestino;
    void ImprimirClick() override;
};
