#pragma once

// "Cadastro de Lançamentos Diversos" of the constant kind: an agent's manual commission entries
// that recur in every period from their start to their end date while not inactive; kept inside
// the agent's statement, whose agent it follows.

#include "forms/UCadModel.h"

class TFCadMovimentoComissaoLancamentoConstante : public TFCadModel {
    Q_OBJECT
public:
    TFCadMovimentoComissaoLancamentoConstante(QWidget* parent, const QString& agente);

    void DefineAgente(const QString& agente);

    void IncluirClick() override;
    void PesquisarClick() override;

private:
    QString m_agente;
};
