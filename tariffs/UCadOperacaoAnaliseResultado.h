#pragma once

// The result-analysis operations (OPERACAO_ANALISE_RESULTADO) that services point to: a small
// register under Tabela > Operação Modal, opened from the service screen.

#include "forms/UCadModel.h"

class TFCadOperacaoAnaliseResultado : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOperacaoAnaliseResultado(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;
};
