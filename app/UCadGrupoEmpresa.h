#pragma once

// "Cadastro de Grupo Empresa": the company groups (branches) with their address, documents,
// printing settings, cost figures per capacity and the history of their changes. The code of a
// new group is given by the database unless the operator holds the right to type it; the next
// dispatch-note and invoice numbers are never lowered by a save.

#include "forms/UCadModel.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TEstadoCidade;
class TListaDetalhe;

namespace korv::ui {
class DBGrid;
}

class TFCadGrupoEmpresa : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadGrupoEmpresa(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;

    // Adds ("I") the policy chosen for the client typed, or removes ("E") the one of the grid.
    void AlteraApolice(const QString& acao);
    // Leaving "Cep" while editing: the address of the postal code.
    void CepSair();
    // Leaving "Endereço" while editing, with no postal code: the postal code of the street.
    void EnderecoSair();

    QTabWidget* PageControl;
    TEstadoCidade* EstadoCidade;
    QGroupBox* Grp_Apolices;
    QComboBox* CB_Apolice;
    QComboBox* CB_Modal;
    QLineEdit* Edt_CnpjCliente;
    QPushButton* Btn_AdicionaApolice;
    QPushButton* Btn_RemoveApolice;
    korv::db::Dataset* Qry_Apolices;
    korv::ui::DBGrid* Grade_Apolices;
    TListaDetalhe* Capacidades;
    korv::db::Dataset* Qry_Alteracoes;
    korv::ui::DBGrid* Grade_Alteracoes;

private:
    void montaTela();
    void focaNumero();
    void mostraAbas();
    QWidget* montaApolices(QWidget* pai);
    void abreListas();
    void liberaListas();
};
