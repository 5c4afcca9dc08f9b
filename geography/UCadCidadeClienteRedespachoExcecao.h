#pragma once

// "Cadastro de Redespacho por Cliente e suas Exceções": whether a client's shipments between a pair of
// cities go through a redispatch. Its rights are those of the level-3 item "Cidade".

#include "geography/UCidadeClienteBase.h"

class TFCadCidadeClienteRedespachoExcecao : public TFCadCidadeClienteBase {
    Q_OBJECT
public:
    explicit TFCadCidadeClienteRedespachoExcecao(QWidget* parent = nullptr);
};
