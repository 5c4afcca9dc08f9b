#pragma once

#include "forms/UPesqSimples.h"

// Lookup of air tariff models through the search procedure: "Sequência" and "Descrição" (a
// prefix), with the hidden presets Edt3 (origin airport code), Edt4 (destination), Edt5 (client
// group) and Edt6 (alternative client group). Returns the sequence, the description, the cubage
// standard and the model's client group. It searches as soon as it is shown.
class TFPesqSimplesTarifaAerea : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesTarifaAerea(QWidget* parent = nullptr);

    void FormShow() override;
    void LocalizarClick() override;

protected:
    TFPesqSimplesTarifaAerea(QWidget* parent, const QString& titulo, const QString& procedimento);
    void Pesquisa() override;
};
