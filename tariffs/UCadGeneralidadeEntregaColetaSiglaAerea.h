#pragma once

// "Cadastro de Generalidade x Taxa de Coleta x Taxa de Entrega x Sigla Aérea": the airport pairs
// of a surcharge validity that take their pick-up and delivery fees from a fee model. Embedded
// in the lower panel of the "Taxa Local" page of the surcharge screen (its Sair is hidden here
// already). Origin, destination and model are chosen with their buttons, never typed; the
// model through the fee-model screen opened as a picker (also by a double click on the list).
//
// Objects (besides the base's): DbEdt_SIG_GRUPOCLIENTE, DbEdt_SEQ_GENERALIDADE, DbEdt_VIGENCIA,
// DbEdt_SIG_ORIGEM, DbEdt_SIG_DESTINO (lookups SB_Pesq_SIG_ORIGEM, SB_Pesq_SIG_DESTINO),
// DbEdt_ID_GENERALIDADE_ENTREGA_COLETA with SB_ModeloEntregaColeta.

#include "tariffs/UCadGeneralidadeItemBase.h"

class QAbstractButton;

class TFCadGeneralidadeEntregaColetaSiglaAerea : public TFCadGeneralidadeItemBase {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeEntregaColetaSiglaAerea(QWidget* parent = nullptr);

    // The fee-model screen, on the pair's model when it has one; the model it leaves becomes
    // the pair's while the pair is being edited.
    void SB_ModeloEntregaColetaClick();

    QAbstractButton* SB_ModeloEntregaColeta;

protected:
    LayoutImportacao Layout() const override;
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
};
