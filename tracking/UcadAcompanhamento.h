#pragma once

// Follow-up panel of a document: its cargo history (occurrences), oldest first. Other screens
// embed it in a tab: they create it, give it a parent, show it without border, then close,
// parametrise (NUMERO, GRPEMP, TIPO "E" dispatch note or "C" pick-up) and open its history query
// QryHistoric.

#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TFcadAcompanhamento : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFcadAcompanhamento(QWidget* parent = nullptr);

    korv::db::Dataset* QryHistoric;
    korv::ui::DataSource* DS_Historic;
    korv::ui::DBGrid* GridHistorico;
};
