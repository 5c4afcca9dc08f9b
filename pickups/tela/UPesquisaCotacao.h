#pragma once

// The lookup of a quotation by its number, "Pesquisa de Cotação": a double-click on the row
// found leaves the payer in RetornoPesquisa1 and the number in RetornoPesquisa2.

#include "platform/db/Dataset.h"
#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;
namespace korv::ui {
class DBGrid;
}

class TFPesquisaCotacao : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFPesquisaCotacao(QWidget* parent = nullptr);

    void BuscarClick();
    void DBGrid1DblClick();

    QLineEdit* edtNr;
    QPushButton* Buscar;
    korv::ui::DBGrid* DBGrid1;

private:
    korv::db::Dataset* Qry_Pesquisa;
};
