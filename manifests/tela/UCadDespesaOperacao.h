#pragma once

// Operation expense kinds (table DESPESA_OPERACAO, code given by the database), listed by the
// manifest screen's expense combo and registered from its values tab.

#include "forms/UCadModel.h"

class TFCadDespesaOperacao : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadDespesaOperacao(QWidget* parent = nullptr);

    void IncluirClick() override;
};
