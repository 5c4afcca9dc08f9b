#pragma once
// "Relatório Analítico de Faturas || v.2.0" (Gerenciamento da produção [Faturamento]): the
// invoices of a period or a number range, of the statuses and clients chosen, in the column
// order the clerk arranges, as the catalogued spreadsheet of the report service. Statuses,
// clients and columns travel as lists of values; the service never receives query text.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

// The catalogued production spreadsheet.
inline constexpr int kRelatorioGerenciamentoProducao = 2403;

class TFRelAnalitico_Fatura2 : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelAnalitico_Fatura2(QWidget* parent = nullptr);
    QRadioButton *RG_DataEmissao, *RG_DataVencimento, *RG_DataCancelamento;
    QLineEdit *edt_ftInicial, *edt_ftFinal;
    QComboBox* cbx_empresa;
    QAbstractButton *BitBtn2, *SpdBI, *SpdBE, *btn_sobe, *btn_desce;
    QListWidget *lbx_clientes, *lbx_OrderBy;
    QCheckBox *CK_Pendente, *CK_Protesto, *CK_Inadimplente, *CK_Baixa, *Ck_Cancelado;

    // A list as the service's typed list parameter: {"a","b"}.
    static QString ListaTipada(const QStringList& valores);
    QStringList Status() const;
    QStringList Raizes() const;
    QStringList Colunas() const;
    QStringList LinhasPlanilha() const;

    void Edt_Cnpj_CpfExit() override;
    void ClienteEscolhido(const QString& cnpj, const QString& nome) override;
    // Moves the selected column one place up (-1) or down (1); at the end it stays, unselected.
    void Move(int passo);
    void btn_sobeClick() { Move(-1); }
    void btn_desceClick() { Move(1); }
    void SpdBEClick();
    void ImprimirClick() override;

protected:
    void showEvent(QShowEvent* evento) override;
};
