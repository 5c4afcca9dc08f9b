#pragma once

#include "forms/UPesqSimples.h"

// Lookup of occurrence codes by code or theme: returns the code and its theme.
class TFPesqSimplesCodOcorrencia : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesCodOcorrencia(QWidget* parent = nullptr);
};
