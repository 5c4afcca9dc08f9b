#pragma once

// "Cadastro de Tipo de Lançamento": the types of an agent's manual commission entries (whether
// the entry is a discount, whether it is broken down into ND complements). Opened as the type
// picker of the entry screens, it leaves the type shown in RetornoPesquisa1 (code), 2
// (description) and 3 (the discount flag as text) when it closes.

#include "forms/UCadModel.h"

class TFCadMovimentoComissaoTipo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMovimentoComissaoTipo(QWidget* parent = nullptr);

    void PesquisarClick() override;
};

// The manual entry screens show the description of the type beside its code: DS_LANCAMENTO_TIPO
// of `tela`'s record follows ID_LANCAMENTO_TIPO whatever changes it.
void AcompanhaDescricaoTipoLancamento(TFCadModel& tela);

struct PesquisaConfiguravel;

// What the two manual entry screens share: the type's description beside its code, the menu place
// of the commission movement, the key (agent, sequence) and no Sair (they live inside the
// statement page).
void PreparaTelaLancamentoComissao(TFCadModel& tela);
// Shows the agent's entries (none chosen yet) when the screen is not editing.
void MostraLancamentosDoAgente(TFCadModel& tela, const QString& agente);
// The entry lookup filtered by the agent; the chosen entry is shown.
void PesquisaLancamentosComissao(TFCadModel& tela, PesquisaConfiguravel& pesquisa, const QString& agente);
