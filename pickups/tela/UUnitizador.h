#pragma once

// "Unitizador" (Armazém > Cadastro de Unitizador): the register of load units with their ZPL
// label and two spreadsheets; its lookup; and "Unitização" (Armazém > Invalidar Unitizador),
// which takes volumes out of unitizers and unitizers out of an RCC or a ROL.

#include "forms/UCadModel.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/Screen.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStatusBar;
namespace korv::ui {
class DBGrid;
class DataSource;
}

class TFUnitizador : public TFCadModel {
    Q_OBJECT
public:
    explicit TFUnitizador(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ImprimirClick();
    void Button1Click();  // "Imprimir" of the panel
    // Writes the label to "Imprimir em:"; false (after its message) when it could not.
    bool ImprimeEtiqueta();
    void SpeedButton1Click();

    QComboBox* CbxEmb;
    QComboBox* cbxRotas;
    QComboBox* CbxDestino;
    QLineEdit* EdtEtiq;
    QLabel* LblCliente;
    QPushButton* Imprimir = nullptr;
    QFrame* Panel_Imprimir = nullptr;
    QRadioButton *RgEtiqueta, *RgResumo, *RgBordero;
    QPushButton* Button1;
    QPushButton* SpeedButton2;  // "X"
    QLabel* LblQtdLote;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void CarregaCombos();
    void mostraListas();
    void pedePlanilha(int relatorio, const QString& titulo);
};

class TFrmPesqSimplesUnitizador : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFrmPesqSimplesUnitizador(QWidget* parent = nullptr);
};

class TFrmManutencaoUnitizador : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFrmManutencaoUnitizador(QWidget* parent = nullptr);

    void RgTipoManutClick(int modo);
    void abrirLista();
    void GravarClick();
    void ChkSelTodosClick();
    void gridCellClick(int linha);

    QRadioButton *RbVolume, *RbRcc, *RbRol;
    QComboBox* CbGrpND;
    QLineEdit* edtND;
    QLineEdit* EDT_AWB;
    QLineEdit* EDT_TRANSPORTADORA;
    QComboBox* CbGrpRom;
    QLineEdit* Edt_Romaneio;
    QLineEdit* edtRemetente;
    QLineEdit* edtStatus;
    QCheckBox* ChkSelTodos;
    QPushButton* Gravar;
    korv::ui::DBGrid* grid;
    korv::db::Dataset* QryLista;

private:
    int m_modo = -1;
    korv::ui::DataSource* ds;
};
