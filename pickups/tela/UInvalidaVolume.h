#pragma once

// "Inválida Volume" (Armazém > Invalidar Volumes): lists the volume readings of an ND and
// invalidates the selected ones.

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

