#pragma once

// "Seguro AWB": the insurer and policy that cover a waybill, embedded in the AWB screen's
// "Sacos / Lacres" tab. Only an active policy of the insurer chosen can be chosen.

#include <vector>

#include "forms/UCadModel.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

class TFCadAWBSeguro : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAWBSeguro(QWidget* parent = nullptr);

    // Shows the insurance of this waybill (none for an empty key), read by itself: after the
    // screen's own changes.
    void CarregaSeguroAWB(const QString& transportadora, const QString& awb);
    // The insurance list closed and given this waybill's key (none to open for an empty key):
    // the waybill screen opens it with its other lists in one request, then calls MostraSeguro.
    std::vector<korv::db::Dataset*> PreparaSeguroAWB(const QString& transportadora, const QString& awb);
    // The buttons as the list just read asks.
    void MostraSeguro();

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;

    korv::ui::DBLookupCombo *DBLCB_Seguradora, *DBLCB_Apolice;
    korv::ui::DBGrid* GridSeguro;
    korv::db::Dataset *Qry_Seguradora, *Qry_Apolice;

private:
    void montaTela();
    void abreApolices();
    QString m_transportadora, m_awb;
};
