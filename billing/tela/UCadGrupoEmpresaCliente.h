#pragma once

// "Cadastro de Grupo Empresa x Cliente": which company group serves a client's tax id (and, with
// "Ativa Radical", every tax id of its CNPJ root), with the client's next invoice number there.
// The key, group and tax id, is chosen with the lookups of a new row only.

#include "forms/UCadModel.h"

class TFCadGrupoEmpresaCliente : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadGrupoEmpresaCliente(QWidget* parent = nullptr);

    void IncluirClick() override;
    void SB_PesqCapacidadeClick();

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    TCamposTela* m_campos = nullptr;
};
