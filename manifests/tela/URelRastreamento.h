#pragma once

// "Relatorio de Veículos": the active vehicles with their tracking equipment and the manifests
// of a period, those with manifests in it or those without.

#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/Screen.h"

class QGroupBox;
namespace korv::report {
class Relatorio;
}
namespace korv::ui {
class MaskEdit;
}

class TFRelRastreamento : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelRastreamento(QWidget* parent = nullptr);

    void BitBtn1Click();
    korv::report::Relatorio MontaRelatorio() const;

    korv::ui::MaskEdit* mskEditIni;
    korv::ui::MaskEdit* mskEditFim;
    QGroupBox* RadioGroup1;
    QRadioButton* RbSim;
    QRadioButton* RbNao;
    QPushButton* BitBtn1;
};
