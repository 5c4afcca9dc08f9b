#pragma once

// "Cadastro de Sigla Aérea X Cliente": the airport code that serves a city for a client. A rule is
// changed by deleting and including it (no Alterar).

#include "geography/UCidadeClienteBase.h"

class TFCadCidadeClienteSiglaAerea : public TFCadCidadeClienteBase {
    Q_OBJECT
public:
    explicit TFCadCidadeClienteSiglaAerea(QWidget* parent = nullptr);
};
