#pragma once

// "Cadastro de Sigla Serviço x UF x Sigla Aérea": the airport a service of the hub's client uses
// for a state (a city or leg row of the service comes before it).

#include "tariffs/UCadListaOpcaoServico.h"

class TFCadServicoEstadoSiglaAerea : public TCadListaOpcaoServico {
    Q_OBJECT
public:
    explicit TFCadServicoEstadoSiglaAerea(QWidget* parent = nullptr);
};
