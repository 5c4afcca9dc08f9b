#pragma once

// "Coleta de AWB em aeroporto": the AWBs an allocation found for the typed number, one to choose.
// The choice goes into the manifest screen's "&Grp/Transp" and "Nr. Remessa"; nothing is
// allocated until the clerk allocates again.

#include <QString>
#include <optional>
#include <utility>

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DataSource;
}  // namespace korv::ui

class TFrmColetaAeroporto : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFrmColetaAeroporto(QWidget* owner, korv::db::Dataset* awbs, QLineEdit* edtLoc, QLineEdit* edtGrupo);

    void DBGridDblClick();
    void BtnOkClick();
    void BtnCancelClick();
    // The carrier and number chosen; nothing when cancelled.
    std::optional<std::pair<QString, QString>> Escolha() const { return m_escolha; }

    korv::ui::DBGrid* DBGrid;
    QPushButton *BtnOk, *BtnCancel;

private:
    void montaTela();

    korv::db::Dataset* m_awbs;
    korv::ui::DataSource* m_fonte;
    QLineEdit* m_edtLoc;
    QLineEdit* m_edtGrupo;
    std::optional<std::pair<QString, QString>> m_escolha;
};
