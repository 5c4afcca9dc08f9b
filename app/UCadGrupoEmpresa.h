#pragma once

// "Cadastro de Grupo Empresa": the company groups (branches) with their address, documents,
// printing settings, cost figures per capacity and the history of their changes. The code of a
// new group is given by the database unless the operator holds the right to type it; the next
// dispatch-note and invoice numbers are never lowered by a save.

#include "forms/UCadModel.h"

class QTabWidget;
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

    QTabWidget* PageControl;
    TListaDetalhe* Capacidades;
    korv::db::Dataset* Qry_Alteracoes;
    korv::ui::DBGrid* Grade_Alteracoes;

private:
    void montaTela();
    void abreAlteracoes();
    void liberaCapacidades();
};
