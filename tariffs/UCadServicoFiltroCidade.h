#pragma once

// "Filtro por Cidade": the origin and destination city pairs a service is narrowed to (an empty
// city matches any), each with its inverse criterion (offered to all but the pair). Embedded in
// the page "Filtro por Cidade" of the service record.
//
// Objects: the list screen's; DbEdt_CidadeOrigem, DbEdt_CidadeDestino with their lookups and
// names, DBCk_CriterioInverso, Importar.

#include "tariffs/UCadListaOpcaoServico.h"

class TFCadServicoFiltroCidade : public TCadListaOpcaoServico {
    Q_OBJECT
public:
    explicit TFCadServicoFiltroCidade(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ImportarClick();

    QPushButton* Importar;
};
