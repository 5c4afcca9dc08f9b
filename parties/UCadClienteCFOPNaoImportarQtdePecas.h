#pragma once

// The CFOPs whose piece quantities the NF-e import does not take for one client, kept inside the
// client's contents sub-form (CarregaCliente lists that client's CFOPs).

#include "forms/UCadModel.h"

namespace korv::ui {
class DBGrid;
}

class TFCadClienteCFOPNaoImportarQtdePecas : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadClienteCFOPNaoImportarQtdePecas(QWidget* parent = nullptr);

    void CarregaCliente(const QString& cnpj);

    void IncluirClick() override;
    void GravarClick() override;
    // A cancelled new row gives the client's list back.
    void CancelarClick() override;

    korv::ui::DBGrid* Grade;

private:
    QString m_cliente;
};
