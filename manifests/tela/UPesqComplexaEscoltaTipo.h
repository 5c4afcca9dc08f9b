#pragma once

// "Pesquisa de Tipos de Escolta": a kind of escort by id or description; returns the id and the
// description.

#include "forms/UPesqComplexa.h"

class TFPesqComplexaEscoltaTipo : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaEscoltaTipo(QWidget* parent = nullptr);
};
