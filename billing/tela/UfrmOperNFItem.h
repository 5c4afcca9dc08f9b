#pragma once

// "Cadastro de Unidade dos Item da Nota Fiscal" (Cadastro > Nota Fiscal > Unidade Itens NF).

#include "billing/tela/UCadTabelaNF.h"

class TfrmOperNFItem : public TFCadTabelaNF {
    Q_OBJECT
public:
    explicit TfrmOperNFItem(QWidget* parent = nullptr);
};
