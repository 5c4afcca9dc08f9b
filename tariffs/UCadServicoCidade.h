#pragma once

// "Cadastro de Serviço x Cidade": how a city is served for a service of the hub's client: the
// airport that covers it, capital or interior, redispatch and the km run to charge. A leg row of
// the service comes before it; it comes before the service's state row.
//
// Objects: the list screen's; DbEdt_IdCidade with its lookup and name, DbEdt_SigSiglaAerea with
// its lookup, RG_Localizacao, DBCk_Redespacho, DbEdt_KmRodado, ExcluirTudo, Importar.

#include "tariffs/UCadListaOpcaoServico.h"

class TFCadServicoCidade : public TCadListaOpcaoServico {
    Q_OBJECT
public:
    explicit TFCadServicoCidade(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirTudoClick();
    void ImportarClick();

    QPushButton* ExcluirTudo;
    QPushButton* Importar;
};
