#pragma once

// "Pesquisa de Expedidor": the operator made responsible for closing a via's or a flight's
// shipments. OK returns the operator's company group in RetornoPesquisa1 and his registration
// number in RetornoPesquisa2; Cancela empties the registers. A company group typed in "Grupo"
// filters the rows from the next Localizar on.

#include <memory>

#include "forms/UFiltroGrupoPesquisa.h"
#include "forms/UPesqSimples.h"

class TFPesqSimplesExpedidor : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesExpedidor(QWidget* parent = nullptr);
    ~TFPesqSimplesExpedidor() override;

    void btnGrupoClick();

    QLineEdit* EdtGrupo;
    QToolButton* btnGrupo;

protected:
    void AposPesquisa(bool primeira) override;

private:
    std::unique_ptr<TFiltroGrupoPesquisa> m_grupo;
};
