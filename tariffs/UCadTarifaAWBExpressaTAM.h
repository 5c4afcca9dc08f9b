#pragma once

// "Tarifa Expressa AWB - TAM" (Tarifa > CIA > Expresso AWB - TAM): the express AWB price list of
// an airline, one price per half kilogram up to 30 kg and one above, kept row by row (new rows
// are "TAM") or loaded from a sheet of rows of any airline. Saves are logged in the tariff
// history by the record procedure. One copy open at a time.

#include <QStringList>

#include "forms/UCadModel.h"

class QPushButton;

// The 61 price columns of the express AWB tariff, in the airline's order (the sheet's too).
const QStringList& ColunasTarifaAWBExpressa();

class TFCadTarifaAWBExpressaTAM : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTarifaAWBExpressaTAM(QWidget* parent = nullptr);

    void IncluirClick() override;
    void ImportarClick();

    QPushButton* Importar;

protected:
    void HabilitaCampos(bool habilitado) override;
};
