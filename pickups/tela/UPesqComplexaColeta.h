#pragma once

// The pick-up lookup "Pesquisa de Coleta": orders by number, sender and sender's name; it returns
// the company-group code in RetornoPesquisa1 and the order number in RetornoPesquisa2.

#include "forms/UPesqComplexa.h"

class TFPesqComplexaColeta : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaColeta(QWidget* parent = nullptr);
};
