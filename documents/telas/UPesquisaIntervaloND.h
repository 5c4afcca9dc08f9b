#pragma once

// "Intervalo de ND's": finds the ND number ranges, every one or those holding a number, and hands
// the first and last number of the chosen range back in RetornoPesquisa1 and RetornoPesquisa2.

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFPesquisaIntervaloND : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFPesquisaIntervaloND(QWidget* parent = nullptr);

    QLineEdit* EdtND;
    QPushButton *Localizar, *BitBtn1, *BitBtn2;
    korv::ui::DBGrid* DBGrid1;
    korv::db::Dataset* Qry;

    void LocalizarClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;
};
