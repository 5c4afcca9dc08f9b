#pragma once
// "Etiquetas Korvelta": the sender labels of a company group, a number of copies (1 to 65535).
#include <QSpinBox>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelEtiqueta_Korvelta : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelEtiqueta_Korvelta(QWidget* parent = nullptr);
    QLineEdit *Edt_Empresa, *Edt_Nome, *SEdt_Copia;
    QSpinBox* UpDown1;

    // The copies typed: a whole number from 1 to 65535; nothing otherwise (empty counts as 0).
    static std::optional<int> Copias(const QString& texto);
    void ImprimirClick() override;
};
