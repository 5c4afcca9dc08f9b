#pragma once

#include "forms/UPesqSimples.h"

// Lookup of the operation expense kinds: returns the code and the description.
class TFPesqSimplesDespesaOperacao : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesDespesaOperacao(QWidget* parent = nullptr);
};
