#pragma once

// "Dados Requeridos": the data an occurrence record may have to supply when it is issued or
// when it is solved, each of a kind of information. Opened by the occurrence-code register.

#include "forms/UCadModel.h"

class TFCadOcorrenciaDadosRequeridos : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOcorrenciaDadosRequeridos(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;
    void SB_PesqTpInformacaoClick();

    QAbstractButton* SB_PesqTpInformacao;

protected:
    void HabilitaCampos(bool habilitado) override;
};
