#pragma once

// "Unitizador" (Armazém > Cadastro de Unitizador): the register of load units with their ZPL
// label and two spreadsheets.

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
    void MostraPanelImprimir();
    void SpeedButton2Click();  // "X" of the panel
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
    QString m_porta;  // "Imprimir em:"
    void CarregaCombos();
    void mostraListas();
    void pedePlanilha(int relatorio, const QString& titulo);
};
