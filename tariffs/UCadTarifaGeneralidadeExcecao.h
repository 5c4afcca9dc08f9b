#pragma once

// "Generalidade x Cidade" of the services hub: for the hub's tariff, a pair of cities with a via
// gets another surcharge set.
//
// Objects: as the base screen, plus DbEdt_CidOrigem, Edt_NomeOrigem, SB_PesqCidOrigem and the
// same for Destino, cbbVia.

#include "tariffs/UCadTarifaGeneralidadeBase.h"

class TFCadTarifaGeneralidadeExcecao : public TFCadTarifaGeneralidadeBase {
    Q_OBJECT
public:
    explicit TFCadTarifaGeneralidadeExcecao(QWidget* parent = nullptr);

    QLineEdit* EdtNomeOrigem = nullptr;
    QLineEdit* EdtNomeDestino = nullptr;

protected:
    void escreveLinha(const QString& cnpj) override;
    QVariantList chavesGravadas() override;
    bool pesquisa() override;
    void mostraLinha() override;
};
