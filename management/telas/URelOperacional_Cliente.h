#pragma once

// "Operacional por Cliente": a client's dispatch notes of a period, by month of issue, with the
// occurrences of the manifests that carried them (report Operacional_Cliente). The client is
// matched on any of the three parties, by root or whole CNPJ/CPF, optionally only as the payer;
// "Excel" writes the same rows into a workbook instead.

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class TFRelOperacional_Cliente : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelOperacional_Cliente(QWidget* parent = nullptr);
    void ImprimirClick() override;

    // The report's parameters as the filters stand.
    QList<QPair<QString, QVariant>> Parametros() const;
    QStringList Formulas() const;

    QGroupBox *RG_Filiais, *RG_Pagador;
    QRadioButton *RbTodasFiliais, *RbSomenteCgc, *RbPagadorNao, *RbPagadorSim;
    QCheckBox *CkEmergencias, *CkExcel;

    // The workbook written by the last "Excel" run (empty when none).
    QString UltimaPlanilha;

private:
    void geraPlanilha();
};
