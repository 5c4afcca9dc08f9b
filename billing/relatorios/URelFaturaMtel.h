#pragma once
// "Envio do Relatório MTel": the customer MTel's spreadsheet of a range of invoices of a company
// group, from the report service, mailed to the screen's notification list.
#include <QStatusBar>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

// The catalogued MTel spreadsheet.
inline constexpr int kRelatorioPlanilhaMtel = 2402;

class TFRelFaturaMtel : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelFaturaMtel(QWidget* parent = nullptr);
    QLineEdit *EdtGrupo, *EdtNomeGrupo;
    QPushButton* Btn_Enviar;
    QStatusBar* StatusBar1;

    static QStringList LinhasPlanilha(int grupo, int primeira, int ultima);
    void ImprimirClick() override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    bool m_avisou = false;
};
