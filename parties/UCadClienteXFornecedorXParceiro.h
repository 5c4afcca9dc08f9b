#pragma once

// "Cadastro de Cliente X Fornecedor X Parceiro": the trade names (internal codes) a supplier
// client gives its recipients. The client screen keeps one supplier in it (CarregaCliente); the
// delivery screens open it modally without a client when a recipient still lacks its code.

#include "forms/UCadModel.h"

class TFCadClienteXFornecedorXParceiro : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadClienteXFornecedorXParceiro(QWidget* parent = nullptr);

    void CarregaCliente(const QString& cnpj);

    void IncluirClick() override;
    void GravarClick() override;
    void PesquisarClick() override;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void mostraNome(const QString& campoCnpj, const QString& campoNome);
    QString m_cliente;
};
