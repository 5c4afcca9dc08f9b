#pragma once

// "Cadastro de Serviços" (Cadastro > Nota Fiscal > Serviços NF).

#include "billing/tela/UCadTabelaNF.h"

class TFrmServicoNF : public TFCadTabelaNF {
    Q_OBJECT
public:
    explicit TFrmServicoNF(QWidget* parent = nullptr);
};
