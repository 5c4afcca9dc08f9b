#pragma once

// Countries (table PAIS, key SIGLA): the screen of menu Tabela > País, also a picker for the
// city screen, which reads the country left in RetornoPesquisa1 and RetornoPesquisa2.

#include "forms/UCadModel.h"

class TFCadPais : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPais(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
};
