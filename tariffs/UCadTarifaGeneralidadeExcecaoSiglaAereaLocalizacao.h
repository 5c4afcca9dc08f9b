#pragma once

// "Generalidade x Sigla Aérea x Localização" of the services hub: for the hub's tariff, a pair
// of airport codes with a via gets another surcharge set for deliveries in the capital or the
// interior.
//
// Objects: as the base screen, plus DbEdt_SigOrigem, SB_PesqSigOrigem, the same for Destino,
// cbbVia and cbbLocalizacao ("C - CAPITAL", "I - INTERIOR").

#include "tariffs/UCadTarifaGeneralidadeBase.h"

class TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao : public TFCadTarifaGeneralidadeBase {
    Q_OBJECT
public:
    explicit TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao(QWidget* parent = nullptr);

    QComboBox* cbbLocalizacao = nullptr;

protected:
    void escreveLinha(const QString& cnpj) override;
    QVariantList chavesGravadas() override;
    bool pesquisa() override;
    void mostraLinha() override;
};
