#pragma once

// "Alterar a Data de Emissão de CTRC": the issued road documents of a range, each marked row
// given the picked issue day; unmarked rows are sent too, with a blank type that changes nothing.

#include "documents/telas/UCadFaixaDocumentos.h"

class TFCadCTRC : public TCadFaixaDocumentos {
    Q_OBJECT
public:
    explicit TFCadCTRC(QWidget* parent = nullptr);
    void AplicarClick() override;
};
