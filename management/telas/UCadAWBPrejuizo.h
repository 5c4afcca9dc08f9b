#pragma once

// "AWBs em Prejuízo": why an air waybill of the result analysis gave a loss, one justification
// per airline and AWB, stamped with its last author.

#include "forms/UCadModel.h"

class QAbstractButton;

class TFCadAWBPrejuizo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAWBPrejuizo(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void PesquisarClick() override;

    QAbstractButton* SB_PesqAWB = nullptr;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void SB_PesqAWBClick();
    void carimbaAutor();
};
