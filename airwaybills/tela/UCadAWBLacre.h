#pragma once

// "Cadastro de AWB x LACRES": the seals of a waybill, embedded in the AWB screen's "Sacos /
// Lacres" tab. A seal is typed by its number; a number seen for the first time is registered
// with the link, in one save.

#include <QLineEdit>
#include <vector>

#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"

class TFCadAWBLacre : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAWBLacre(QWidget* parent = nullptr);

    // Shows the seals of this waybill (none for an empty key), read by themselves: after the
    // screen's own changes.
    void CarregaLacresAWB(const QString& transportadora, const QString& awb);
    // The seal lists closed and given this waybill's key (none to open for an empty key): the
    // waybill screen opens them with its other lists in one request, then calls MostraLacres.
    std::vector<korv::db::Dataset*> PreparaLacresAWB(const QString& transportadora, const QString& awb);
    // The entry and the buttons as the lists just read ask.
    void MostraLacres();

    void IncluirClick() override;
    void GravarClick() override;
    // Removes the seal selected in the list.
    void ExcluirClick() override;

    QLineEdit* edtLacre;
    korv::ui::DBGrid* GridLacres;
    korv::db::Dataset* qryLacres;

private:
    void montaTela();
    QString m_transportadora, m_awb;
};
