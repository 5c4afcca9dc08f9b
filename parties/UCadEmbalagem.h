#pragma once

// Packagings (table EMBALAGEM, key ID_EMBALAGEM given by the database): the screen of menu
// Tabela > Embalagem, also opened from the contents screen.

#include "forms/UCadModel.h"

class TFCadEmbalagem : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadEmbalagem(QWidget* parent = nullptr);

    void IncluirClick() override;
};
