#pragma once

// "Pesquisa de NCM": the NCM codes by code; returns ID_NCM.

#include "forms/UPesqSimples.h"

class TFPesqSimplesNCM : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesNCM(QWidget* parent = nullptr);
};
