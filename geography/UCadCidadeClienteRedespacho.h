#pragma once

// "Cadastro de Redespacho por Cliente": whether deliveries to a city go through a redispatch for a
// client. Its rights are those of the level-3 item "Cidade".

#include "geography/UCidadeClienteBase.h"

class TFCadCidadeClienteRedespacho : public TFCadCidadeClienteBase {
    Q_OBJECT
public:
    explicit TFCadCidadeClienteRedespacho(QWidget* parent = nullptr);
};
