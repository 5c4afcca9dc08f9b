#pragma once

// What the two range dialogs share (the road TFCadCTRC and the air TFCadHouse): the grid over the
// session table with its "Sel." marks, the day picked, "Aplicar" and "&Sair". The session table is
// dropped when the dialog closes.

#include <QDialog>

#include "documents/UFaixaDocumentos.h"

class QDateEdit;
class QPushButton;
class QVBoxLayout;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DataSource;
}

class TCadFaixaDocumentos : public QDialog {
    Q_OBJECT
public:
    ~TCadFaixaDocumentos() override;

    korv::db::Dataset* Qry;
    korv::ui::DataSource* Ds;
    korv::ui::DBGrid* DBGrid1;
    QDateEdit* DateTimePicker1;
    QPushButton *Aplicar, *Sair;

    // Opens the session table; false when it holds no row.
    bool AbreTabela();
    virtual void AplicarClick() = 0;

protected:
    TCadFaixaDocumentos(QWidget* parent, bool aereo);
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    // A changed row: its mark back to "N" and its new issue day shown.
    void marcaAlterada();
    QString tabela() const;
    QString campoNumero() const;
    QVBoxLayout* m_layout;
    bool m_aereo;
};
