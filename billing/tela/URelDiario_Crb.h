#pragma once
// "Diário Contas a Receber" (CRB > Relatório Diario): what happened to the receivables on one day,
// in four kinds (created, altered, written off, cancelled); "Todos" prints the four in that order.
//
// Objects: EdtData, CbModelo ("Selecione o Modelo"), Imprimir, Sair.
#include <QComboBox>
#include <QPushButton>

#include "platform/ui/DBControls.h"
#include "platform/ui/Screen.h"

namespace korv::report {
class Relatorio;
}

class TFRelDiario_Crb : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelDiario_Crb(QWidget* parent = nullptr);

    // The report files of the kind chosen ("Todos": all four, in printing order).
    QStringList Relatorios() const;
    // One kind's report for the date typed ("dd/mm/yyyy").
    static korv::report::Relatorio MontaRelatorio(const QString& arquivo, const QString& data);
    void ImprimirClick();

    korv::ui::DBDateEdit* EdtData;
    QComboBox* CbModelo;
    QPushButton *Imprimir, *Sair;
};
