#pragma once

// "Cadastro de Vôo Programado": scheduled flights are created, looked up and deleted, never
// changed.

#include "forms/UCadModel.h"
#include "forms/UPesqComplexa.h"

class TFCadVooProgramado : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadVooProgramado(QWidget* parent = nullptr);

    void IncluirClick() override;
    void CancelarClick() override;
};

// The flight lookup "Pesquisa de Vôos Programados": returns the flight's key and number.
class TFPesqComplexaVooProgramado : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaVooProgramado(QWidget* parent = nullptr);
};
