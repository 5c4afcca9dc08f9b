#pragma once

// Types of stock locations (table LOCAL_TIPO): what a location of the type is tied to, an
// agent, a client or a branch. Opened as a picker by the stock-location screen: "Sair" leaves
// the shown type's code in RetornoPesquisa4.

#include "forms/UCadModel.h"

class TFCadLocalTipo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadLocalTipo(QWidget* parent = nullptr);

    void PesquisarClick() override;
    void SairClick() override;

private:
    void montaTela();
};
