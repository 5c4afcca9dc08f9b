#pragma once

// "Dados para Pagamento de Comissão de Agente": the confirmation of an agent's payment for one
// period, opened by the commission movement from "Pagar Comissão" (the released entries of the
// period) or from the payment of its other entries. It checks the period's balance, asks, pays
// through the movement and makes the movement reload its current tab.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/MaskEdit.h"
#include "platform/ui/Screen.h"

class TFCadMovimentoComissao;

class TFDadosPagamentoComissaoAgente : public korv::ui::DialogForm {
    Q_OBJECT
public:
    // The period comes from the current row of the movement's released view, or of its other
    // entries when `outrosLancamentos` is set.
    TFDadosPagamentoComissaoAgente(TFCadMovimentoComissao* movimento, bool outrosLancamentos);

    // Creates the dialog on the movement and shows it until it closes.
    static void Mostra(TFCadMovimentoComissao* movimento, bool outrosLancamentos);

    void GravarClick();

    QLineEdit* EdtDescricao;
    korv::ui::MaskEdit *MaskPeriodoInicio, *MaskPeriodoFinal, *MaskPagarEm;
    // Kept hidden: the payment procedure takes them, the desk does not fill them here.
    QLineEdit *EdtSubstituirValor, *EdtDesconto, *EdtMotivoDesconto;
    QCheckBox* CkPendencia;
    QPushButton *Gravar, *Sair;

private:
    void montaTela();

    TFCadMovimentoComissao* m_movimento;
    bool m_outrosLancamentos;
};
