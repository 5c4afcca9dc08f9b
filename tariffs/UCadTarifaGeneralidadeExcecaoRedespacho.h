#pragma once

// "Generalidade x Cidade x Redespacho" of the services hub: the surcharge set of the hub's
// client's redispatched shipments on the hub's tariff. Copiar makes the row shown a row of
// another client.

#include "tariffs/UCadTarifaGeneralidadeBase.h"

class TFCadTarifaGeneralidadeExcecaoRedespacho : public TFCadTarifaGeneralidadeBase {
    Q_OBJECT
public:
    explicit TFCadTarifaGeneralidadeExcecaoRedespacho(QWidget* parent = nullptr);

protected:
    void escreveLinha(const QString& cnpj) override;
    QVariantList chavesGravadas() override;
    bool pesquisa() override;
};
