#pragma once

// "Cadastro de Tipos de Motivos": the reason types (table MOTIVOS_TIPO). The code is given by
// the record procedure; Pesquisar lists the types by description.

#include "forms/UCadModel.h"

class TFCadMotivoTipo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMotivoTipo(QWidget* parent = nullptr);

    void PesquisarClick() override;

private:
    void montaTela();
};
