#pragma once

#include "forms/UCadModel.h"

// "Tarifa Vigência Tipo": the registry of the kinds a tariff validity can be told apart by,
// opened modally from the validity tab of every client tariff screen. It starts empty until
// Pesquisar or Incluir is used.
class TFCadTarifaVigenciaTipo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTarifaVigenciaTipo(QWidget* parent = nullptr);

    void PesquisarClick() override;
};
