#pragma once

// The AWB financial lookup "Pesquisa de AWB": an AWB found by carrier and number (both required;
// "Contém" lists every AWB of the carrier holding the typed number) with the dispatch notes of the
// first AWB found and their freight. It only shows: nothing goes back to the caller.

#include <QToolButton>

#include "forms/UPesqSimples.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

class TFPesqComplexa_AWB_Financeiro : public TFPesqBase {
    Q_OBJECT
public:
    explicit TFPesqComplexa_AWB_Financeiro(QWidget* parent = nullptr);

    void FormShow() override;
    void LocalizarClick();
    void btnConfirmaClick() override;
    void btnFecharClick() override;  // "Sair"
    void PesquisaPorTecla() override { LocalizarClick(); }
    void SB_PesqTranspClick();

    QToolButton* SB_PesqTransp;
    korv::db::Dataset* QryNds;
    korv::ui::DBGrid* DBGridNds;

private:
    void abreNds();
};
