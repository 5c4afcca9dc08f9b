#pragma once

// "Cadastro de P.A.B.": the bank outposts of a client, each under its own CNPJ with the parent
// client ("Matriz"), the bank's unit code (BDU), the site and its address and contact. The
// client screen keeps the parent in it (CarregaCliente); the dispatch-note screen opens it with
// a new row for a party whose outpost is not registered yet.

#include "forms/UCadModel.h"

class QAbstractButton;
class TEstadoCidade;

class TFCadPAB : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPAB(QWidget* parent = nullptr);

    void CarregaCliente(const QString& cnpj);

    void IncluirClick() override;
    void PesquisarClick() override;

    void SB_PesqClienteClick();
    void SB_PesqMatrizClick();
    void DbEdt_CepExit();
    void DbEdt_BduExit();

    TEstadoCidade* Local = nullptr;
    QAbstractButton* SB_PesqCliente = nullptr;
    QAbstractButton* SB_PesqMatriz = nullptr;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void copiaDadosCliente(const QString& cnpj);
    QString m_matriz;
};
