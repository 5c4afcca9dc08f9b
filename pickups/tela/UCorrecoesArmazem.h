#pragma once

// Two warehouse corrections and the CT-e search: "Inválida Volume" (Armazém > Invalidar Volumes)
// invalidates volume readings of an ND; "Demembrar ND" (Operação > Desmembrar ND) moves NFs of an
// ND into another; "Pesquisa de CT-e" (Operação > Pesquisar por CT-e) finds CT-e and opens their ND.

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
class DataSource;
}

// Toggles the selection mark (`campo`) of a row of an in-memory list, or of all its rows.
void AlternaMarcaLinha(korv::db::Dataset& lista, const QString& campo, int linha);
void MarcaTodasLinhas(korv::db::Dataset& lista, const QString& campo, bool marca);

class TFInvalidaVolume : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFInvalidaVolume(QWidget* parent = nullptr);
    void abrirND();
    void GravarClick();

    QComboBox* CbGrpND;
    QLineEdit* edtND;
    QLineEdit* edtRemetente;
    QLineEdit* edtStatus;
    QCheckBox* ChkSelTodos;
    QPushButton* Gravar;
    korv::ui::DBGrid* gridNDs;
    QStatusBar* stBar;
    korv::db::Dataset* QryND;

private:
    bool m_ascendente = false;
};

class TFDesmembrarND : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFDesmembrarND(QWidget* parent = nullptr);
    void BuscarClick();
    void btnDesmembrarClick();

    QLineEdit* edtSigNDOrig;
    QLineEdit* edtNDOrig;
    QPushButton* Buscar;
    QLineEdit* edtSigNDDesm;
    QLineEdit* edtNDDesm;
    QPushButton* btnDesmembrar;
    korv::ui::DBGrid* gridNFs;
    korv::db::Dataset* QryNFs;
};

class TFPesqComplexaCte : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFPesqComplexaCte(QWidget* parent = nullptr);
    void PesquisarClick();
    void SB_PesqGrupoClick();
    void SB_PesqCnpjClick(QLineEdit* destino);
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
};
