#pragma once

// "Unitização" (Armazém > Invalidar Unitizador): takes volumes out of unitizers, or unitizers off
// an RCC or a ROL, by invalidating their readings; the selected ones all or none.

#include "platform/db/Dataset.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
namespace korv::ui {
class DBGrid;
class DataSource;
}

class TFrmManutencaoUnitizador : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFrmManutencaoUnitizador(QWidget* parent = nullptr);

    void RgTipoManutClick(int modo);
    void edtNDExit();
    void EDT_TRANSPORTADORAExit();
    void Edt_RomaneioExit();
    void abrirNDUnitizador();
    void AbrirRCCUnitizador();
    void AbrirRolUnitizador();
    void GravarClick();
    void MenuItem1Click();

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
    bool abreLista(const QString& sql, const QVariantList& valores);
    int m_modo = -1;
    korv::ui::DataSource* ds;
};
