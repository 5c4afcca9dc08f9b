#pragma once

// "Seguro AWB": the insurer and policy that cover a waybill, embedded in the AWB screen's
// "Sacos / Lacres" tab. Only an active policy of the insurer chosen can be chosen.

#include "forms/UCadModel.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

class TFCadAWBSeguro : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAWBSeguro(QWidget* parent = nullptr);

    // Shows the insurance of this waybill (none for an empty key).
    void CarregaSeguroAWB(const QString& transportadora, const QString& awb);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;

    korv::ui::DBLookupCombo *DBLCB_Seguradora, *DBLCB_Apolice;
    korv::ui::DBGrid* GridSeguro;
    korv::db::Dataset *Qry_Seguradora, *Qry_Apolice;

private:
    void montaTela();
    void recarrega();
    void abreApolices();
    QString m_transportadora, m_awb;
};
