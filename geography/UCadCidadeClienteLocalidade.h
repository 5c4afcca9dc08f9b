#pragma once

// "Cadastro de Cidade X Cliente X Localidade": the locality ("C" capital, "I" interior) a city has
// for a client, whatever the other end of the shipment is.

#include "geography/UCidadeClienteBase.h"

class TFCadCidadeClienteLocalidade : public TFCadCidadeClienteBase {
    Q_OBJECT
public:
    explicit TFCadCidadeClienteLocalidade(QWidget* parent = nullptr);
};
