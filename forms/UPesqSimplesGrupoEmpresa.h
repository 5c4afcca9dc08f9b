#pragma once

#include "forms/UPesqSimples.h"

// Lookup of company groups: returns the code, the name and the sigla. A filter expression left
// in CondicaoPesquisa before it is created (for example "PERMITE_EMISSAO=1") restricts the list.
class TFPesqSimplesGrupoEmpresa : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesGrupoEmpresa(QWidget* parent = nullptr);
};
