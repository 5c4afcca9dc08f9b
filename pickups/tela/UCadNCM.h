#pragma once

// "Cadastro de NCM" (Tabela > NCM): the NCM codes and whether goods under them are dangerous.

#include "forms/UCadModel.h"

class TFCadNcm : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadNcm(QWidget* parent = nullptr);
    void IncluirClick() override;
};
