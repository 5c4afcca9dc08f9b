#pragma once

// "Serviço x Cidade x Trecho": how a leg (origin and destination cities) is served for a service of
// the hub's client: each end's airport and location, redispatch and the km run of the leg. A leg
// row comes before the service's city and state rows. "Excluir Tudo" deletes the legs of one
// service, or of every service of one client, asked by input boxes.
//
// Objects: the list screen's; the city fields of "Origem" and "Destino" (suffix Destino),
// DBCk_Redespacho, DbEdt_KmRodado, ExcluirTudo, Importar.

#include "tariffs/UCadListaOpcaoServico.h"

class TFCadServicoCidadeSiglaAereaTrecho : public TCadListaOpcaoServico {
    Q_OBJECT
public:
    explicit TFCadServicoCidadeSiglaAereaTrecho(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirTudoClick();
    void ImportarClick();

    QPushButton* ExcluirTudo;
    QPushButton* Importar;
};
