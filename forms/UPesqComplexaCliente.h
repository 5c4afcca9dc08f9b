#pragma once

// The client lookup "Pesquisa de Cliente": clients by tax id, name and address, optionally in one
// city chosen through the city lookup. It returns the tax id in RetornoPesquisa1, the name in
// RetornoPesquisa2 and "address / city" in RetornoPesquisa3. It never lists more than 150
// clients and searches only when asked (Localizar or F10, which also confirms a single client).

#include "forms/UPesqComplexa.h"

class TFPesqComplexaCliente : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaCliente(QWidget* parent = nullptr);

    // Picks the city of the filter through the city lookup (a cancelled lookup empties it).
    void SB_PesqCidadeClick();
    void DBGrid_Nivel1DblClick() override;

protected:
    void AjustaContem() override;
    FiltrosExtras FiltrosDaPesquisa() const override;
    void PreencheRetornos() override;
    bool OkAposPesquisa() const override;
    void FormKeyPress(QChar& key) override;
    void btnFecharClick() override;
};
