#pragma once

// "Cadastro de operação de NF" (Cadastro > Nota Fiscal > Operação NF).

#include "billing/tela/UCadTabelaNF.h"

class TFrmOperNF : public TFCadTabelaNF {
    Q_OBJECT
public:
    explicit TFrmOperNF(QWidget* parent = nullptr);
};
