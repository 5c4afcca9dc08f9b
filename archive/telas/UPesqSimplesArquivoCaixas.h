#pragma once

#include "forms/UPesqSimples.h"

// "Pesquisa de Caixas": the archive's boxes by code or description; returns the code and the
// description.
class TFPesqSimplesArquivoCaixas : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesArquivoCaixas(QWidget* parent = nullptr);
};
