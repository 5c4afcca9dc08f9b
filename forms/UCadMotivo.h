#pragma once

// "Cadastro de Motivos": the reasons for a change, by type. The type list filters the list of
// reasons and gives a new reason its type; moving in the list shows that reason; a double click
// opens the settings of its fields. Opened from the menu and from the reason dialog.

#include "forms/UCadModel.h"

class QComboBox;
class QToolButton;

namespace korv::ui {
class DBGrid;
}

class TFCadMotivo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMotivo(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;

    void CarregaTipos();
    void CarregaSetores();
    // Lists the reasons of the chosen type (all when none is chosen).
    void CarregaLista();
    void CB_TipoChange();
    void CB_SetorChange();
    void ListaScroll();
    void ListaDblClick();
    void SB_CadTipoClick();

    QComboBox* CB_Tipo;
    QToolButton* SB_CadTipo;
    QComboBox* CB_Setor;
    korv::db::Dataset* Qry_Lista;
    korv::ui::DBGrid* Grade_Motivos;

private:
    void montaTela();
    int tipoEscolhido() const;
    void mostraTipoESetor();
    void ajustaLista();
    bool m_abrindo = false;
};

// Registers the reason dialog and the reason registry screens.
void RegistraFormsMotivo();
