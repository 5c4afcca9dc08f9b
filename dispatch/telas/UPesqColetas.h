#pragma once

// "Pesquisa de Coletas": the sender's open pick-up orders, offered by the dispatch note. A double
// click on a row leaves its company group code and order number in the first two lookup result
// registers and closes the dialog; closing it otherwise leaves the registers as they were.

#include "platform/ui/Screen.h"

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DataSource;
}  // namespace korv::ui

class TFPesqColetas : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFPesqColetas(QWidget* owner, korv::db::Dataset* coletas);

    void DBGrid1DblClick();

    korv::ui::DBGrid* DBGrid1;
    korv::ui::DataSource* DS_Coletas;
};
