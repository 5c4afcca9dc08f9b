#pragma once
// "Informe Fatura Fiscal - Opções de Relatório": pending and written-off invoices issued in a
// period, with their service invoice, by the invoice's or the service invoice's company group
// and the payer (Relatorio_Faturamento_Fiscal).
#include <QCheckBox>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

// The request of the fiscal report, or the message that refuses the filters.
struct FiltroFaturaFiscal {
    QString recusa;
    QList<QPair<QString, QVariant>> parametros;
    QStringList formulas;
};

class TFRelFaturaFiscal : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelFaturaFiscal(QWidget* parent = nullptr);
    QLineEdit *DbEdt_CodGrpEmpresa, *DbEdt_NomeGrpEmpresa, *EdtPeriodo, *EdtCgc, *EdtRemetente, *EdtNF, *EdtNomeNF;
    QCheckBox *cbCnpj, *CbFiscal;

    FiltroFaturaFiscal Filtro() const;
    void ImprimirClick() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
