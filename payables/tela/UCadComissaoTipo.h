#pragma once

// "Cadastro de Tipo de Comissão": the commission types of the agreements, with the log of their
// changes, newest first.

#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"

class TFCadComissaoTipo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadComissaoTipo(QWidget* parent = nullptr);

    void PesquisarClick() override;
    void GravarClick() override;
    void ExcluirClick() override;

    korv::db::Dataset* QryLog;
    korv::ui::DBGrid* GrdLog;

private:
    void abreLog();
};
