#pragma once

// "Cadastro de Centro de Custo de Faturamento - Serviços": the services of the invoicing
// operations, each kept to the clients listed in "Clientes" (a client is never removed, only
// inactivated with a closing date or reactivated, from the list's pop-up) and to the company
// groups of "Empresas". As a picker, Sair leaves the service's code and description in
// RetornoPesquisa1 and 2.

#include "forms/UCadModel.h"

class QAction;
class TListaDetalhe;

class TFCadCentroCustoServico : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCentroCustoServico(QWidget* parent = nullptr);

    TListaDetalhe* Clientes;
    TListaDetalhe* Empresas;
    QAction* Inativar;
    QAction* Ativar;

    void InativarClick();
    void AtivarClick();

private:
    void montaTela();
    TListaDetalhe* montaClientes(QWidget* pai);
    void alteraCliente(bool inativo, const QString& encerramento);
};
