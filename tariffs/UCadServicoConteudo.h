#pragma once

// "Serviço Conteúdo": the contents a service is offered for (a service with none is offered for
// any content). Embedded in the page "Conteúdo" of the service record.

#include "tariffs/UCadListaOpcaoServico.h"

class TFCadServicoConteudo : public TCadListaOpcaoServico {
    Q_OBJECT
public:
    explicit TFCadServicoConteudo(QWidget* parent = nullptr);
};
