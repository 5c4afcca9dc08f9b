#pragma once

// "Movimento de Comissão -  Opções de Relatórios": which commission entries of the agent go into
// the payment sheet (by status, situation, period or year, paying client), or the check of the
// period's open entries that the movement prints. Opened by the movement's "Impressão".

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <array>

#include "payables/modelo/URelatoriosComissao.h"
#include "platform/ui/Screen.h"

class TFCadMovimentoComissao;

class TFRelMovComissao : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFRelMovComissao(TFCadMovimentoComissao* movimento);

    QString Agente;  // the movement's agent

    // The choices as the boxes hold them.
    OpcoesPlanilhaComissao Opcoes() const;
    void ImprimirClick();
    // The payment sheet of the agent's entries the filter chooses.
    void GeraPlanilhaPagamentoComissao(const QString& filtro);
    void SB_PesqClienteClick();

    QCheckBox *CkPendentes, *CkBanidas, *CkDuplicidades, *CkPagas, *CkTodosPeriodos, *CkTodosCnpjs;
    std::array<QCheckBox*, 12> CkSituacoes{};
    QDateEdit *DtInicio, *DtFinal;
    QLineEdit *EdtAno, *EdtCnpj, *EdtNomeCliente;
    QToolButton* SB_PesqCliente;
    QRadioButton *RbPlanilha, *RbConferencia;
    QPushButton *Imprimir, *Sair;

private:
    void montaTela();
    TFCadMovimentoComissao* m_movimento;
};
