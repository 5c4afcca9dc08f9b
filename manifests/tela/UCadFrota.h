#pragma once

// The fleet registers the manifests draw on: operators (checkers and helpers), vehicle models,
// drivers with their insurer releases, and vehicles. Each hands its record back to the screen
// that opened it as a picker.

#include "forms/UCadModel.h"

class TListaDetalhe;

namespace korv::ui {
class DBLookupCombo;
class DBRadioGroup;
}  // namespace korv::ui

class TFCadOperador : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOperador(QWidget* parent = nullptr);
    void IncluirClick() override;
    void CpfExit();

    korv::ui::DBLookupCombo* cbxDepartamento;  // "Id Depto" by the cost centre's name
    korv::ui::DBRadioGroup* RgTpOperador;      // "Tipo Operador"

private:
    korv::db::Dataset* QryDepartamento;
};

class TFCadModeloVeiculo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadModeloVeiculo(QWidget* parent = nullptr);
};

class TFCadMotorista : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMotorista(QWidget* parent = nullptr);
    void IncluirClick() override;

    TListaDetalhe* Liberacoes = nullptr;  // "Liberação Seguradora"
};

class TFCadVeiculo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadVeiculo(QWidget* parent = nullptr);
    void IncluirClick() override;
};
