#pragma once

#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/Screen.h"

// A screen built the way every screen of the program is: tool bar, tabs, data-aware controls
// over a header dataset and an editable grid over its detail rows.
class TFAmostra : public korv::ui::Form {
    Q_OBJECT
public:
    TFAmostra(korv::db::Dataset* header, korv::db::Dataset* rows);

    korv::ui::DataSource* DS_Nota;
    korv::ui::DataSource* DS_Itens;
    korv::ui::DBGrid* DBGrid_NotaFiscal;

private:
    void criaLayout();
};
