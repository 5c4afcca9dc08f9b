#pragma once

// "Cadastro Tipo de Operação Veículo": the operation types shown as "Serviço" on vehicles and
// drivers. Every type is listed beside the record; moving in the list while nothing is being
// edited shows that type. A new type is shown the next code; the
// database takes it at the save.

#include "forms/UCadModel.h"

namespace korv::ui {
class DBGrid;
class DBNavigator;
}  // namespace korv::ui

class TFCadOperacaoVeiculo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOperacaoVeiculo(QWidget* parent = nullptr);
    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;

    korv::db::Dataset* QryLista;
    korv::ui::DBGrid* DBGrid1;

private:
    void recarregaLista();
    void mostraDaLista();

    korv::ui::DataSource* DS_Lista;
};
