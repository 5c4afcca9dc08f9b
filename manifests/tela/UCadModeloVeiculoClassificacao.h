#pragma once

// "Classificação de veículo.": what a class of vehicle means to the manifests (capacity, cubic
// capacity, operation values, availability, tare, general class). Opened from the model register.

#include "forms/UCadModel.h"

namespace korv::ui {
class DBLookupCombo;
}

class TFCadModeloVeiculoClassificacao : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadModeloVeiculoClassificacao(QWidget* parent = nullptr);
    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void CancelarClick() override;

    korv::ui::DBLookupCombo* cbxCapacidade;
    korv::ui::DBLookupCombo* cbxClassificacaoGeral;
    QPushButton* btnCapacidade;

private:
    void abreListas();
    void habilitaCapacidade();

    korv::db::Dataset* QryCapacidade;
    korv::db::Dataset* QryClassificacaoGeral;
};
