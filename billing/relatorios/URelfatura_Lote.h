#pragma once
// "Emissão de Faturas por Lote": prints the invoices of a number range of a company group on the
// printer, lists those of zero value (not printed) and shows the consistency report of the run.
#include <QListWidget>
#include <QRadioButton>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class QGroupBox;

class TFRelfatura_Lote : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelfatura_Lote(QWidget* parent = nullptr);
    QLineEdit *edt_grp, *edt_grpNome;
    QGroupBox *RG_House, *RG_Ctrc;
    QRadioButton *RG_HouseSim, *RG_HouseNao, *RG_CtrcSim, *RG_CtrcNao;
    QListWidget* lbx_fatura;
    // The consistency report of the last run (0: none yet).
    qint64 UltimaExecucao = 0;
    QList<int> UltimasImpressas;

    void ImprimirClick() override;

private:
    QGroupBox* simNao(const QString& nome, const QString& titulo, QRadioButton*& sim, QRadioButton*& nao);
};
