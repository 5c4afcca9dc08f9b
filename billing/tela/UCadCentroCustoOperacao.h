#pragma once

// "Cadastro de Centro de Custo Operação": the operations of the invoicing cost centres, each with
// its list of services. As a picker, Sair leaves the operation's code and description in
// RetornoPesquisa1 and 2.

#include "forms/UCadModel.h"

class TListaDetalhe;

class TFCadCentroCustoOperacao : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCentroCustoOperacao(QWidget* parent = nullptr);

    TListaDetalhe* Servicos;

private:
    void montaTela();
};
