#pragma once

// "Relatório de Ordem de Abastecimento": the active fuel orders of a period with the litres and
// value per fuel type, filtered by branch, plate, driver, station and place, as a report ordered
// by plate, order number or receipt, or as the report service's spreadsheet.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/ui/Screen.h"

namespace korv::report {
class Relatorio;
}
namespace korv::ui {
class MaskEdit;
}

class TFRelOrdemAbastecimento : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelOrdemAbastecimento(QWidget* parent = nullptr);

    void ImprimirClick();
    void BitBtn1Click();
    // The report of the order chosen with the screen's filters (for the preview).
    korv::report::Relatorio MontaRelatorio() const;
    // The spreadsheet request's lines (without the session).
    QStringList LinhasPlanilha() const;
    QString NomeRelatorio() const;

    korv::ui::MaskEdit* EdtPeriodo;
    QComboBox* CMbBoxFilial;
    QLineEdit* EdtPlaca;
    QToolButton* SB_PesqVeiculo;
    QLineEdit* Edt_Veiculo;
    QLineEdit* Edt_motorista;
    QToolButton* SB_PesqMotorista;
    QLineEdit* Edt_MotoristaNome;
    QToolButton* BitBtn1;
    QLineEdit* EdtPostoDs;
    QLineEdit* EdtPostoID;
    QComboBox* CMbBoxLocal;
    QRadioButton* RbtnNOrdem;
    QRadioButton* RbrnPlaca;
    QRadioButton* RbtnCupom;
    QCheckBox* cbx_Excel;
    QPushButton* Imprimir;
    QPushButton* Sair;
};
