#pragma once

// The shipment-type exceptions of a carrier by route: for an origin and destination airport
// code, whether the exception concerns pick-up ("C") or delivery ("E"). Embedded in the carrier
// screen's tab "Exceção"; an exception is added or deleted, never changed.

#include "forms/UCadModel.h"

namespace korv::ui {
class DBGrid;
}

class TFCadTransportadoraExcecaoTipoEmbarque : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTransportadoraExcecaoTipoEmbarque(QWidget* parent = nullptr);

    void CarregaExcecaoTipoEmbarque(const QString& sigla);

    // Controls and buttons by this screen's own state again, after the host screen switched
    // every control under it.
    void AcompanhaEstado();

    void IncluirClick() override;
    void GravarClick() override;

    korv::ui::DBGrid* Grade;

private:
    QString m_sigla;
};
