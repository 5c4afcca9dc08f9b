#pragma once

// Countries (table PAIS, key SIGLA): the screen of menu Tabela > País, also a picker for the
// city screen, which reads the country left in RetornoPesquisa1 and RetornoPesquisa2.

#include <QLabel>

#include "forms/UCadModel.h"
#include "platform/ui/DBControls.h"

class TFCadPais : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPais(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    void SairClick() override;

    QLabel* Lbl_Sigla;
    korv::ui::DBEdit* DbEdt_Sigla;
    QLabel* Lbl_Descricao;
    korv::ui::DBEdit* DbEdt_Descricao;

private:
    void montaTela();
};
