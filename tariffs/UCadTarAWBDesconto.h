#pragma once

// The differentiated discounts of the airlines' AWB route rates (TARAWBDESCONTO, key ID_DESCONTO
// given by the database). No menu item: the AWB tariff screen opens it to pick a discount and
// reads the discount shown when it closes from RetornoPesquisa1 (empty when none is shown).

#include "forms/UCadModel.h"

class TFCadTarAWBDesconto : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTarAWBDesconto(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_fechado = false;
};
