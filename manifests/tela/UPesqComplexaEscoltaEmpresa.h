#pragma once

// "Pesquisa de Empresa de Escolta": an escort company by sigla or name; returns the sigla.

#include "forms/UPesqComplexa.h"

class TFPesqComplexaEscoltaEmpresa : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaEscoltaEmpresa(QWidget* parent = nullptr);
};
