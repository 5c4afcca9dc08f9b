#pragma once

// "Cadastro de Especificações": the codes a client uses for its shipments, numbered per client.
// The client screen keeps its client in it (CarregaCliente); the search lists that client's only.

#include "forms/UCadModel.h"

class TFCadClienteEspecificacao : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadClienteEspecificacao(QWidget* parent = nullptr);

    void CarregaCliente(const QString& cnpj);

    void IncluirClick() override;
    void PesquisarClick() override;

private:
    QString m_cliente;
};
