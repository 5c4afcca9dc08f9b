#pragma once

// "E-Mails do Cliente": the addresses of one client and the uses made of each (occurrence
// registry, quotations and the automatic notices). The client screen keeps its client in it
// (CarregaCliente), which lists that client's addresses.

#include "forms/UCadModel.h"

class QCheckBox;
namespace korv::ui {
class DBGrid;
}

class TFCadClienteEmail : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadClienteEmail(QWidget* parent = nullptr);

    void CarregaCliente(const QString& cnpj);

    void IncluirClick() override;
    void GravarClick() override;
    // A cancelled new row gives the client's list back.
    void CancelarClick() override;

    QCheckBox* ChkNaoEnviarRO;
    korv::ui::DBGrid* Grade;

private:
    QWidget* simNao(QWidget* pai, const QString& campo, const QString& titulo, const QString& dica);
    void mostraNaoEnviarRO();
    QString m_cliente;
};
