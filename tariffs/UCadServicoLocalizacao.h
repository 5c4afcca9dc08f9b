#pragma once

// "Cadastro de Serviços x Localização": the location (capital or interior) a service of the hub's
// client gives an airport, whatever its city says.

#include "tariffs/UCadListaOpcaoServico.h"

class TFCadServicoLocalizacao : public TCadListaOpcaoServico {
    Q_OBJECT
public:
    explicit TFCadServicoLocalizacao(QWidget* parent = nullptr);

    void IncluirClick() override;
};
