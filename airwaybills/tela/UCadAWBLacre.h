#pragma once

// "Cadastro de AWB x LACRES": the seals of a waybill, embedded in the AWB screen's "Sacos /
// Lacres" tab. A seal is typed by its number; a number seen for the first time is registered
// with the link, in one save.

#include <QLineEdit>

#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"

class TFCadAWBLacre : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAWBLacre(QWidget* parent = nullptr);

    // Shows the seals of this waybill (none for an empty key).
    void CarregaLacresAWB(const QString& transportadora, const QString& awb);

    void IncluirClick() override;
    void GravarClick() override;
    // Removes the seal selected in the list.
    void ExcluirClick() override;

    QLineEdit* edtLacre;
    korv::ui::DBGrid* GridLacres;
    korv::db::Dataset* qryLacres;

private:
    void montaTela();
    void recarrega();
    QString m_transportadora, m_awb;
};
