#pragma once
// "Fatura por Cliente": the invoiced NDs of a period by issue or due date of their invoice, of a
// client's tax-id root and of the invoice numbers listed (Fatura_Cliente, or Fatura_Cliente_obs
// with the remarks).
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

#include "billing/relatorios/UFiltroFaturaCliente.h"
#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelFatura_Cliente : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelFatura_Cliente(QWidget* parent = nullptr);
    QRadioButton *Radio_FaturaEmissao, *Radio_FaturaVencimento;
    QCheckBox* CbObs;
    QLineEdit *EdtFatura, *EdtFatura1;
    QPushButton* Executar;
    QListWidget* lstFatura;

    // The most numbers one addition may list.
    static constexpr int kMaximoFaixa = 1000;
    // Appends the numbers from `de` to `ate` (an empty `ate` is `de`) that `lista` lacks; false
    // when they are not a valid range.
    static bool AcrescentaFaixa(QList<int>& lista, const QString& de, const QString& ate);
    void ExecutarClick();
    QList<int> Faturas() const;
    FiltroFaturaCliente Filtro() const;
    void ImprimirClick() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
