#pragma once
// "Etiquetas Faturas": the address labels of the payers of an invoice range (Etiqueta_Fatura) and
// the post-office list of the invoices checked (Relacao_Correio), printed on form sheets of at
// most 15 invoices each.
#include <QCheckBox>
#include <QListWidget>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelEtiqueta_Fatura : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelEtiqueta_Fatura(QWidget* parent = nullptr);
    QCheckBox *Etiqueta, *Correio;
    QListWidget* CK_Relacao_Correio;
    QAbstractButton* SB_AtualizaFatura;

    static constexpr int kFaturasPorFolha = 15;
    // The checked invoices split into form sheets, in list order.
    static QList<QList<int>> Lotes(const QList<int>& faturas, int tamanho = kFaturasPorFolha);

    void SB_AtualizaFaturaClick();
    QList<int> FaturasMarcadas() const;
    void ImprimirClick() override;
};
