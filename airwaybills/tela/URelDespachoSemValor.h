#pragma once

// "Carta para Despacho sem Valor": the letter to an airline for shipments without declared
// value, from an airport (Carta_DespachoSemValor).
#include "airwaybills/tela/UTelaRelatorioAWB.h"

class TFRelDespachoSemValor : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelDespachoSemValor(QWidget* parent = nullptr);
    QLineEdit *Edt_Transportadora, *Edt_Origem, *Edt_Aeroporto, *Edt_Estado;
    QString NomeTransportadora;  // the carrier named in the letter
    void Edt_TransportadoraExit();
    void ImprimirClick() override;
};
