#pragma once

#include "dispatch/telas/UPesqSimplesParteND.h"

// Lookup of the recipients of earlier notes ("Pesquisa de Destinatário"): registers 1 to 10 take
// the recipient's tax id, name, airport code, address, phone, district, city, state, postal code
// and location.
class TFPesqSimplesDestinatario : public TFPesqSimplesParteND {
    Q_OBJECT
public:
    explicit TFPesqSimplesDestinatario(QWidget* parent = nullptr);
};
