#pragma once

#include "forms/UPesqSimples.h"

// Lookup of carriers: OK returns the sigla and the name (the third register emptied); a double
// click on the grid also returns the CNPJ. The CNPJ edit takes digits only.
class TFPesqSimplesTransportadora : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesTransportadora(QWidget* parent = nullptr);

    // Leaving the CNPJ edit with text checks it as a CNPJ or CPF (the verdict is recorded for
    // pick-up issue); an invalid one is only pointed out: OK and Localizar stay free.
    void Edt3Exit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void PreencheRetornos(bool duploClique) override;
};
