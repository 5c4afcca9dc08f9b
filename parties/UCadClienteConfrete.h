#pragma once

// "Cadastro de Regras de Confrete": the carriers a paying client ships with, per origin,
// destination and weight range; a client with rules for a carrier takes that carrier on a
// waybill only where a rule matches. The client screen keeps its client in it (CarregaCliente).

#include "forms/UCadModel.h"

class QLineEdit;
namespace korv::ui {
class DBGrid;
}

class TFCadClienteConfrete : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadClienteConfrete(QWidget* parent = nullptr);

    void CarregaCliente(const QString& cnpj);

    void IncluirClick() override;
    void ExcluirClick() override;
    void PesquisarClick() override;

    QLineEdit* Edt_Nome;
    korv::ui::DBGrid* Grade;

private:
    // The client lookup: a chosen client's rules are listed (none after a cancel); true when
    // one was chosen.
    bool pesquisaCliente();
    void mostraNome(const QString& cnpj);
    QString m_cliente;
};
