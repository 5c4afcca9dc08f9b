#pragma once

// "Cadastro de NCM" (Tabela > NCM): the NCM codes and whether goods under them are dangerous,
// with its lookup "Pesquisa de NCM".

#include "forms/UCadModel.h"
#include "forms/UPesqSimples.h"

class TFCadNcm : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadNcm(QWidget* parent = nullptr);
    void IncluirClick() override;
};

class TFPesqSimplesNCM : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesNCM(QWidget* parent = nullptr);
};
