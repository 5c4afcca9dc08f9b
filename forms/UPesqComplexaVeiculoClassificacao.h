#pragma once

// "Pesquisa de Classificação de Veículos": the vehicle classes (VEICULO_CLASSIFICACAO, every
// column shown), searched and ordered by their code; returns the code in RetornoPesquisa1.
// Used beside every field that names a vehicle class (road tariff bands, unproductive pick-up
// models, the surcharge validities' vehicle fees).

#include "forms/UPesqComplexa.h"

class TFPesqComplexaVeiculoClassificacao : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaVeiculoClassificacao(QWidget* parent = nullptr);
};
