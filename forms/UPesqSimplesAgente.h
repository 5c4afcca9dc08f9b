#pragma once

#include "forms/UPesqSimples.h"

// Lookup of agents: returns the sigla, the name and the CNPJ. The CNPJ is an alternative to the
// sigla, not a second criterion.
class TFPesqSimplesAgente : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesAgente(QWidget* parent = nullptr);

    // Leaving the CNPJ edit with text while the sigla is filled too asks for one criterion only.
    void Edt3Exit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
