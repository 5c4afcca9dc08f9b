#pragma once

// "Pesquisa de Feriado": the national holidays (weekend rows of the calendar left out). OK returns
// the date in RetornoPesquisa1 and the description in RetornoPesquisa2, and empties
// RetornoPesquisa3; Cancela empties the three.

#include "forms/UPesqSimples.h"

class TFPesqSimplesFeriado : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesFeriado(QWidget* parent = nullptr);
};
