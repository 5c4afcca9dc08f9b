#pragma once

// "Emissão por Operador": what each operator issued in a period, dispatch notes or pick-up
// orders, previewed as "Emissao_Operador" or "Emissao_Coleta_Operador".

#include "platform/ui/Screen.h"

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace korv::report {
class Relatorio;
}

class TFRelEmissao_Operador : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelEmissao_Operador(QWidget* parent = nullptr);

    QDateEdit *DtInicial, *DtFinal;
    QRadioButton *RG_OpcaoND, *RG_OpcaoColeta;
    QPushButton *Imprimir, *Sair;

    // The report of the option chosen.
    QString NomeRelatorio() const;
    // The dates as formulas and as the report's bound period.
    void PreparaRelatorio(korv::report::Relatorio& relatorio) const;
    void ImprimirClick();

protected:
    void showEvent(QShowEvent* event) override;
};
