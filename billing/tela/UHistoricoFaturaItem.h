#pragma once

// "Histórico da Fatura": what happened to one invoice, to its NDs, and the mails sent about it,
// each list exportable to a workbook. The invoice screen shows it in its "Histórico" tab.

#include "platform/ui/Screen.h"

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db
namespace korv::ui {
class DBGrid;
}

class TFHistoricoFaturaItem : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFHistoricoFaturaItem(korv::db::Connection* conexao, QWidget* parent = nullptr);

    // (Re)opens the three lists for the invoice.
    void CarregaHistoricoFatura(int numero, int grupo);

    korv::db::Dataset *QryFatura, *QryItens, *QryEmails;
    korv::ui::DBGrid *GrdFatura, *GrdItens, *GrdEmails;
};
