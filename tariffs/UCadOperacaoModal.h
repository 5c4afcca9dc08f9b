#pragma once

// The operation modals (OPERACAO_MODAL) and the result-analysis operations
// (OPERACAO_ANALISE_RESULTADO) that services point to: two small registers of menu
// Tabela > Operação Modal, also opened from the service screen.

#include "forms/UCadModel.h"

class TFCadOperacaoModal : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOperacaoModal(QWidget* parent = nullptr);

    void IncluirClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
};

class TFCadOperacaoAnaliseResultado : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOperacaoAnaliseResultado(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;
};
