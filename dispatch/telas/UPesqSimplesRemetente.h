#pragma once

#include "dispatch/telas/UPesqSimplesParteND.h"

// Lookup of the senders of earlier notes ("Pesquisa de Remetente"): registers 1 to 9 take the
// sender's tax id, name, airport code, address, phone, district, city, state and postal code.
class TFPesqSimplesRemetente : public TFPesqSimplesParteND {
    Q_OBJECT
public:
    explicit TFPesqSimplesRemetente(QWidget* parent = nullptr);
};
