#pragma once

// "Cadastro de Tipos de Pagamentos de Agregado": the kinds of items a contracted driver's pay is
// made of, with their default unit value; the automatic ones are applied by the pay's computation.

#include "forms/UCadModel.h"

class TFCadAgregadoPagamentoTipo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAgregadoPagamentoTipo(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;
};
