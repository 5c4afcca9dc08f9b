#pragma once

// "Pesquisa de Taxa Extra": the payer classifications (a client classification and one paying
// CNPJ, VIEW_PESQUISA_CLIENTE_CLASSIFICACAO_CNPJ) by code, payer CNPJ and description, ordered
// by the description; returns the code (ID_CLIENTE_CLASSIFICACAO_CNPJ) in RetornoPesquisa1.

#include "forms/UPesqComplexa.h"

class TFPesqComplexaClienteClassificacao : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaClienteClassificacao(QWidget* parent = nullptr);
};
