#pragma once

#include "forms/UPesqSimples.h"

// Lookup of the standard boxes ("Pesquisa de Padrão Cubagem"): the boxes of the client group in
// CondicaoPesquisa (a quoted sigla, shown over the filters), of every group when it is empty;
// returns the box's client group and code.
class TFPesqSimplesCubagem : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesCubagem(QWidget* parent = nullptr);

    void FormShow() override;

protected:
    void AposPesquisa(bool primeira) override;
    void PreencheRetornos(bool duploClique) override;
};
