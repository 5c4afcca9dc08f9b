#pragma once

// "Cadastro de Tipos de Ocorrência - Análise de Resultado": the occurrence types of the loss
// cases, each with the sector responsible for justifying it.

#include "forms/UCadModel.h"

class QComboBox;

class TFCadAnaliseResultadoTipoOcorrencia : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAnaliseResultadoTipoOcorrencia(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void PesquisarClick() override;

    QComboBox* Combosetor = nullptr;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void CombosetorChange(int indice);
};
