#pragma once

// "Alteração de CTA": the air houses of a range; the marked ones get the picked issue day or,
// with "Desconverter", have their conversion undone. A cancelled house is refused.

#include "documents/telas/UCadFaixaDocumentos.h"

class QCheckBox;

class TFCadHouse : public TCadFaixaDocumentos {
    Q_OBJECT
public:
    explicit TFCadHouse(QWidget* parent = nullptr);
    QCheckBox* ckDesconverter;
    void AplicarClick() override;
    // A double click toggles the current row's mark.
    void DBGrid1DblClick();
};
