#pragma once

// "Pesquisa de CT-e" (Operação > Pesquisar por CT-e): finds CT-e by number, company group,
// payer or sender and opens the ND of one on a double-click.

#include "platform/db/Dataset.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
namespace korv::ui {
class DBGrid;
}

class TFPesqComplexaCte : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFPesqComplexaCte(QWidget* parent = nullptr);
    void PesquisarClick();
    void SB_PesqGrupoClick();
    void SB_PesqCnpjPagadorClick();
    void SpeedButton1Click();  // the sender
    void DBGrid_Nivel1DblClick();
    void Exportar2Click();

    QLineEdit* edtFiltro1;
    QLineEdit* edtGrupo;
    QLineEdit* edtCnpjPagador;
    QLineEdit* edtCnpjRemetente;
    QToolButton *SB_PesqGrupo, *SB_PesqCnpjPagador, *SpeedButton1;
    QPushButton* Localizar;
    QPushButton* Sair;
    korv::ui::DBGrid* DBGrid_Nivel1;
    QMenu* PopupExportar;
    korv::db::Dataset* QryCte;

private:
    void SB_PesqCnpjClick(QLineEdit* destino);
};

