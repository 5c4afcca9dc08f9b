#pragma once

// "Cadastro de horários de fechamento": closing times ("hh:mm") per transport mode.

#include "forms/UCadModel.h"

class QComboBox;

class TFCadMalhaAereaFechamento : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMalhaAereaFechamento(QWidget* parent = nullptr);

    void GravarClick() override;
    void ExcluirClick() override;
    void PesquisarClick() override;
    void HoraExit();

    QComboBox* CB_Modalidade;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void mostraModalidade();
};
