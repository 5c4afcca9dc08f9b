#pragma once

// "Pesquisa de Rateio de Centro Custo [C&A]": the apportioned invoices of the retail customer by
// number and company group. Shown, it lists the first 100 and puts the remembered filters back
// (the logged group when none is remembered); Localizar needs a group and filters by every
// edit typed. OK returns the number in RetornoPesquisa1 and the group in RetornoPesquisa2.

#include "forms/UPesqSimples.h"

class QToolButton;

class TFPesqSimplesCEA_Rateio_CentroCusto : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesCEA_Rateio_CentroCusto(QWidget* parent = nullptr);

    void FormShow() override;
    void LocalizarClick() override;
    void SB_PesqGrupoClick();

    QToolButton* SB_PesqGrupo;

protected:
    void Pesquisa() override;
};
