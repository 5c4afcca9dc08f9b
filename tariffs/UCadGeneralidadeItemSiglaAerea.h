#pragma once

// "Cadastro de Generalidade Item X Sigla Aerea": the ad valorem of a surcharge validity for
// particular airport pairs, each side with its location ("T" both, "C" capital, "I" interior).
// Embedded in the upper panel of the "Taxa Local" page of the surcharge screen.
//
// Objects (besides the base's): DbEdt_SIG_GRUPOCLIENTE, DbEdt_SEQ_GENERALIDADE, DbEdt_VIGENCIA,
// DbEdt_SIG_ORIGEM, DbEdt_SIG_DESTINO (their lookups SB_Pesq_SIG_ORIGEM, SB_Pesq_SIG_DESTINO),
// cbLocOrigem, cbLocDestino, DbEdt_ADVALOREM.

#include "tariffs/UCadGeneralidadeItemBase.h"

namespace korv::ui {
class DBComboBox;
}

class TFCadGeneralidadeItemSiglaAerea : public TFCadGeneralidadeItemBase {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeItemSiglaAerea(QWidget* parent = nullptr);

    void IncluirClick() override;

    korv::ui::DBComboBox* cbLocOrigem;
    korv::ui::DBComboBox* cbLocDestino;

protected:
    LayoutImportacao Layout() const override;

private:
    void montaTela();
};
