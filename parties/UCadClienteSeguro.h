#pragma once

// "Apólice de Seguro": the policies of registered insurers a client ships under, with the highest
// value per shipment and the mode each covers. The client screen keeps its client in it
// (CarregaCliente), which lists that client's policies.

#include "forms/UCadModel.h"

class QComboBox;
namespace korv::ui {
class DBGrid;
class DBLookupCombo;
}  // namespace korv::ui

class TFCadClienteSeguro : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadClienteSeguro(QWidget* parent = nullptr);

    void CarregaCliente(const QString& cnpj);

    void IncluirClick() override;
    void GravarClick() override;
    // A cancelled new row gives the client's list back.
    void CancelarClick() override;

    korv::ui::DBLookupCombo* DBLCB_Seguradora;
    korv::ui::DBLookupCombo* DBLCB_Apolice;
    QComboBox* CB_Modal;
    korv::ui::DBGrid* Grade;
    korv::db::Dataset* Qry_Seguradora;
    korv::db::Dataset* Qry_Apolice;

private:
    void abreApolices();
    void trocaSeguradora();
    void mostraModal();
    QString m_cliente;
};
