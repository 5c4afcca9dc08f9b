#pragma once

// Insurance policies (table SEGURADORA_APOLICE, key ID_APOLICE given by the database): insurer,
// number, validity, broker and whether it is inactive. The screen of menu Tabela > Apólice.

#include "forms/UCadModel.h"

namespace korv::ui {
class DBLookupCombo;
}

class TFCadSeguradoraApolice : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadSeguradoraApolice(QWidget* parent = nullptr);

    void FormShow() override;
    void IncluirClick() override;

    korv::db::Dataset* QrySeguradoras;
    korv::ui::DBLookupCombo* CbSeguradora;
};
