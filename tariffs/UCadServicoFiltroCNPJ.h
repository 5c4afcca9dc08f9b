#pragma once

// "Filtro por CNPJ": the sender and recipient tax-id pairs a service is narrowed to, each with its
// criterion ("Não": offered only to the pair, "Sim": to all but the pair, "Único": the pair's only
// service; an empty tax id matches any). Every save adds a pair. Embedded in the page "Filtro por
// CNPJ" of the service record.
//
// Objects: the list screen's; DbEdt_RemCnpj, DbEdt_DestCnpj with their lookups, RG_Criterio,
// ExcluirTudo, Importar.

#include "tariffs/UCadListaOpcaoServico.h"

class TFCadServicoFiltroCNPJ : public TCadListaOpcaoServico {
    Q_OBJECT
public:
    explicit TFCadServicoFiltroCNPJ(QWidget* parent = nullptr);

    void IncluirClick() override;
    void ExcluirTudoClick();
    void ImportarClick();

    QPushButton* ExcluirTudo;
    QPushButton* Importar;
};
