#pragma once

// "Demembrar ND" (Operação > Desmembrar ND): moves some NFs of an ND into another ND, new or
// existing; the server moves them with their cubage and recomputes both.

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

