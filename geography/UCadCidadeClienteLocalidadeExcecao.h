#pragma once

// "Cadastro de Localidade por Cliente e suas Exceções": a client's locality for a pair of origin and
// destination cities, with the criteria that widen either end and the end it applies to.

#include "geography/UCidadeClienteBase.h"

class TFCadCidadeClienteLocalidadeExcecao : public TFCadCidadeClienteBase {
    Q_OBJECT
public:
    explicit TFCadCidadeClienteLocalidadeExcecao(QWidget* parent = nullptr);
};
