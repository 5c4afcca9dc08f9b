#pragma once

// "Cadastro de Postos - Ordem de Abastecimento": the fuel stations orders are placed at (the id
// is given by the database). Their lookup is a simple one set up here, shared with the fuel
// report.

#include "forms/UCadModel.h"

struct ConfigPesquisaSimples;

// The stations' lookup, by id or name; answers the id in RetornoPesquisa1 and the name in
// RetornoPesquisa2 (empty when cancelled).
ConfigPesquisaSimples ConfigPesquisaPosto();
QString AbrePesquisaPosto(QWidget* dono);

class TFCadOrdemAbastecimentoPosto : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOrdemAbastecimentoPosto(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void PesquisarClick() override;
};
