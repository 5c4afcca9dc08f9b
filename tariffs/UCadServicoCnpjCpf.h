#pragma once

// "Outras Opções - Serviço x CNPJ/CPF": the clients that are also offered the services of the hub's
// client ("Cnpj/Cpf - Serviço").

#include "tariffs/UCadListaOpcaoServico.h"

class TFCadServicoCnpjCpf : public TCadListaOpcaoServico {
    Q_OBJECT
public:
    explicit TFCadServicoCnpjCpf(QWidget* parent = nullptr);

    void IncluirClick() override;
};
