#pragma once

// "Cadastro de Serviço x Cubagem": the cubage bands of a service of the hub's client: a cubed
// weight whose fraction of a kilogram lies from "Valor Inicial" to "Valor Final" is rounded to
// its whole kilos plus "Vl.Arredondado", for weights up to "Peso Limite" (0: any).

#include "tariffs/UCadListaOpcaoServico.h"

class TFCadServicoCubagem : public TCadListaOpcaoServico {
    Q_OBJECT
public:
    explicit TFCadServicoCubagem(QWidget* parent = nullptr);
};
