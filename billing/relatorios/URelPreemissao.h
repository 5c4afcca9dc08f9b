#pragma once
// "ND's Preemitidas": pre-issued NDs not yet invoiced, from 2002 on, up to a limit date and for
// the destinations listed (every destination when none is).
#include <QListWidget>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelPreemissao : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelPreemissao(QWidget* parent = nullptr);
    QLineEdit *EdtDestino, *EdtAte;
    QAbstractButton* SB_PesqDestino;
    QListWidget* lstdestino;

    void AcrescentaDestino();
    void ImprimirClick() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
