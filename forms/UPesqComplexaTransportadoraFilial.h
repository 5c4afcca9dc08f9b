#pragma once

// "Pesquisa de Transportadora por Filial": a carrier's series rows, searched by carrier, CNPJ and
// series; returns SIGLA and COD_SERIE in RetornoPesquisa1 and 2.

#include "forms/UPesqComplexa.h"

class TFPesqComplexaTransportadoraFilial : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaTransportadoraFilial(QWidget* parent = nullptr);
};
