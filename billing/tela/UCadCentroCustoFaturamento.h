#pragma once

// "Cadastro de Centro de Custo de Faturamento": the cost centres an invoice is classified under,
// each with its list of operations. The operation code of a new link is
// chosen with the operation lookup or picked in the operations' own screen. As a picker,
// Sair leaves the centre's code and description in RetornoPesquisa1 and 2.

#include "forms/UCadModel.h"

class TListaDetalhe;

class TFCadCentroCustoFaturamento : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCentroCustoFaturamento(QWidget* parent = nullptr);

    TListaDetalhe* Operacoes;

private:
    void montaTela();
};
