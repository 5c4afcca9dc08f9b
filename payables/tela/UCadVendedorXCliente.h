#pragma once

// "Cadastro de Vendedor X Cliente": the clients of a seller with the seller's commission on each.
// A client belongs to one seller at most; a client of a saved link is not changed, only its
// percentage.

#include <QLineEdit>
#include <QPushButton>

#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"

class TFCadVendedorXCliente : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadVendedorXCliente(QWidget* parent = nullptr);

    void VendedorClick();
    void IncluirClick() override;
    void CancelarClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void SairClick() override;
    void Botoes() override;
    // The client typed or chosen: it must exist and belong to no seller yet.
    bool ConfereCliente();
    void ClienteClick();

    QLineEdit *EdtVendedor, *EdtNomeVendedor, *EdtNome;
    QPushButton* SB_PesqVendedor;
    korv::db::Dataset *QryVendedor, *QryLista;
    korv::ui::DBGrid* GrdLista;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void abreLista(const QString& cliente);
    void acompanhaGrade();
    QString vendedor() const;
    QString m_nomeGuardado;
};
