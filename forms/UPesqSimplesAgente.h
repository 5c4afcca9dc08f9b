#pragma once

#include "forms/UPesqSimples.h"

// Lookup of agents: returns the sigla, the name and the CNPJ. The CNPJ is an alternative to the
// sigla, not a second criterion.
class TFPesqSimplesAgente : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesAgente(QWidget* parent = nullptr);

    // Leaving the CNPJ edit with text: with the sigla filled too it asks for one criterion only,
    // otherwise an invalid CNPJ is pointed out. Only a message: OK and Localizar stay free.
    void Edt3Exit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
