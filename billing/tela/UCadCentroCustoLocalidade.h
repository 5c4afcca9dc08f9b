#pragma once

// "Cadastro de Centro de Custo de Faturamento - Localidades": the localities the services of the
// invoicing cost centres are delivered at. As a picker, Sair leaves the locality's code and
// description in RetornoPesquisa1 and 2. Its road group ("Grupo Rodoviário") is one of the
// road-operation groups, shown with its name.

#include "forms/UCadModel.h"

class QLineEdit;

class TFCadCentroCustoLocalidade : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCentroCustoLocalidade(QWidget* parent = nullptr);

    QLineEdit* EdtNomeGrupoRodoviario;

private:
    void mostraGrupo();
};
