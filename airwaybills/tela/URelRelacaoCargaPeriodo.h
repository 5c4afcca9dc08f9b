#pragma once

// "Relação de Cargas": the waybills of a period, written off or not, with or without
// occurrences, of one carrier when given, to the printer (Relacao_Carga_Periodo_).
#include "airwaybills/tela/UTelaRelatorioAWB.h"

#include <QCheckBox>

class TFRelRelacaoCargaPeriodo : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelRelacaoCargaPeriodo(QWidget* parent = nullptr);
    QLineEdit* Edt_Transportadora;
    QCheckBox *chkOcorr, *chkStatus;
    void ImprimirClick() override;
};
