#pragma once

// A read-only list window: a message over a grid that shows a dataset as the caller opened it,
// and OK. No result; the caller shows it modally and frees it (closing only hides it).

#include <QString>
#include <memory>

#include "platform/ui/Screen.h"

class QLabel;
class QPushButton;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DataSource;
}  // namespace korv::ui

class TFListaGeral : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFListaGeral(QWidget* owner, const QString& mensagem, korv::db::Dataset* dataset);
    static std::unique_ptr<TFListaGeral> CriaListaGeral(QWidget* owner, const QString& mensagem,
                                                        korv::db::Dataset* dataset);

    QLabel* pnMsg;
    korv::ui::DBGrid* DBGrid1;
    korv::ui::DataSource* ds;
    QPushButton* BtnOk;

private:
    void montaTela();
};
