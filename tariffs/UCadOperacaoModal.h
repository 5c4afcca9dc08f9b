#pragma once

// The operation modals (OPERACAO_MODAL) that services point to: a small register of menu
// Tabela > Operação Modal, also opened from the service screen and the pick-up desk.

#include "forms/UCadModel.h"

class TFCadOperacaoModal : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOperacaoModal(QWidget* parent = nullptr);

    void IncluirClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
};
