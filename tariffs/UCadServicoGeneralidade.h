#pragma once

// "Cadastro de Serviços x Generalidade": the surcharge set a service of the hub's client is priced
// with, by the waybill's via ("000": none) and the locations of the two ends; the pricing takes it
// before the client's surcharge tables.

#include "tariffs/UCadListaOpcaoServico.h"

class TFCadServicoGeneralidade : public TCadListaOpcaoServico {
    Q_OBJECT
public:
    explicit TFCadServicoGeneralidade(QWidget* parent = nullptr);

    void IncluirClick() override;
};
