#pragma once

// "Cadastro de Empresas de Escolta": the companies escorts are hired from, by sigla.

#include "forms/UCadModel.h"

class TFCadEscoltaEmpresa : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadEscoltaEmpresa(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void PesquisarClick() override;

protected:
    void HabilitaCampos(bool habilitado) override;
};
