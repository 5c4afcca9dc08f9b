#pragma once

// "Awbs enviados às Companhias": the waybills of a period sent to the airlines, of a carrier and
// an origin when given (Awb_Companhias).
#include "airwaybills/tela/UTelaRelatorioAWB.h"

class TFRelAwb_Companhias : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelAwb_Companhias(QWidget* parent = nullptr);
    QLineEdit *Edt_Transportadora, *Edt_Origem;
    void ImprimirClick() override;
};
