#pragma once

// Insurers (table SEGURADORA, key ID_SEGURADORA given by the database): the screen of menu
// Tabela > Seguradora.

#include "forms/UCadModel.h"

class TFCadSeguradora : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadSeguradora(QWidget* parent = nullptr);

    void IncluirClick() override;
};
