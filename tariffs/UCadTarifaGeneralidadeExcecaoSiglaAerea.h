#pragma once

// "Generalidade x Sigla Aérea" of the services hub: for the hub's tariff and client, a pair of
// airport codes with a via gets another surcharge set. One row per client; Copiar makes the row
// shown a row of another client.
//
// Objects: as the base screen, plus DbEdt_SigOrigem, Edt_NomeOrigem, SB_PesqSigOrigem and the
// same for Destino, cbbVia.

#include "tariffs/UCadTarifaGeneralidadeBase.h"

class TFCadTarifaGeneralidadeExcecaoSiglaAerea : public TFCadTarifaGeneralidadeBase {
    Q_OBJECT
public:
    explicit TFCadTarifaGeneralidadeExcecaoSiglaAerea(QWidget* parent = nullptr);

    QLineEdit* EdtNomeOrigem = nullptr;
    QLineEdit* EdtNomeDestino = nullptr;

protected:
    void escreveLinha(const QString& cnpj) override;
    QVariantList chavesGravadas() override;
    bool pesquisa() override;
    void mostraLinha() override;
};
