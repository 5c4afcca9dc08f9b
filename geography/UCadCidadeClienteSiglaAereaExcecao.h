#pragma once

// "Cadastro de Sigla Aérea por Cliente e suas Exceções": a client's airport code for a pair of origin
// and destination cities, with the criteria and the end it applies to. The first Incluir after
// opening does not open the origin lookup.

#include "geography/UCidadeClienteBase.h"

class TFCadCidadeClienteSiglaAereaExcecao : public TFCadCidadeClienteBase {
    Q_OBJECT
public:
    explicit TFCadCidadeClienteSiglaAereaExcecao(QWidget* parent = nullptr);
};
