#pragma once

// "Posição de Sacos em Estoque": the collector bags of a location (or every one) in the statuses
// asked (1_REL_SACO).
#include "airwaybills/tela/UTelaRelatorioAWB.h"

#include <QCheckBox>

class TFRelSacosNaoDevolvidos : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelSacosNaoDevolvidos(QWidget* parent = nullptr);
    QLineEdit* Edt_Origem;
    QCheckBox *cbx_Ativo, *cbx_Inativo, *cbx_perdido;
    void ImprimirClick() override;
};
