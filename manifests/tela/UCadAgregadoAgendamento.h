#pragma once

// "Cadastro de Agendamento de Remuneração de Agregados": a driver's recurring pay item, a number
// of instalments of a fixed value from a first date at a fixed interval, paid to him or deducted;
// the payment runs settle the instalments due. A schedule is cancelled with a reason, never
// deleted, and carries files (TFCadAgregadoAgendamentoArquivos).

#include "forms/UCadModel.h"

class QLineEdit;
class QPushButton;
class TFCadAgregadoAgendamentoArquivos;

class TFCadAgregadoAgendamento : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAgregadoAgendamento(QWidget* parent = nullptr);

    void IncluirClick() override;
    void ExcluirClick() override;
    void PesquisarClick() override;
    void Botoes() override;
    // The files of the saved schedule shown, in a screen of their own (null when none is saved).
    TFCadAgregadoAgendamentoArquivos* btnAttachClick();

    QLineEdit* EdtNomeMotorista = nullptr;
    QPushButton* btnAttach = nullptr;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void MostraNomeMotorista();
    bool Cancelado() const;
};
