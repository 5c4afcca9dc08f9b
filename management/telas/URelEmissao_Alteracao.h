#pragma once

// "Alteração de Nds por Cliente": the changes of dispatch notes made in a period, with the road
// and house documents numbered in the same minute, as a page of the web report service. The
// selection is kept under a fresh web session that the page's address carries.

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelEmissao_Alteracao : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelEmissao_Alteracao(QWidget* parent = nullptr);
    void ImprimirClick() override;

    // The report's address for the period and session.
    static QString Endereco(const QDate& inicio, const QDate& fim, const QString& sessao);
};
