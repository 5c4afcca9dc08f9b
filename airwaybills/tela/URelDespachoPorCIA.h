#pragma once

// "Despachos por CIA": the package of the dispatches of a period per airline (or all of them), from
// the web application, opened when it came.
#include "airwaybills/tela/UTelaRelatorioAWB.h"

#include <QComboBox>

class TFRelDespachoPorCIA : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelDespachoPorCIA(QWidget* parent = nullptr);
    QComboBox* ComboBoxCIA;
    // The address asked (with the session given).
    QString Endereco(const QString& sessao) const;
    void ImprimirClick() override;
};
