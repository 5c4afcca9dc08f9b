#pragma once

#include "forms/UPesqSimples.h"

// "Pesquisa de Ocorrência a ser aplicada": the code a content restriction applies instead, by
// code or theme; returns the code and its theme.
class TFPesqSimplesOcorrenciaAplicar : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesOcorrenciaAplicar(QWidget* parent = nullptr);
};
