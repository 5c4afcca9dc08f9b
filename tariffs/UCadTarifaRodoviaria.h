#pragma once

#include "tariffs/UCadTarifaCliente.h"

// "Cadastro de Tarifa Rodoviária": the road freight tariffs of the client groups. A model says
// whether it is priced by vehicle class, and each band may name the class it applies to, chosen
// through the vehicle-class lookup (SB_PesqProprietario).
class TFCadTarifaRodoviaria : public TFCadTarifaCliente {
    Q_OBJECT
public:
    explicit TFCadTarifaRodoviaria(QWidget* parent = nullptr);

    void SB_PesqProprietarioClick();

    QAbstractButton* SB_PesqProprietario = nullptr;

protected:
    void MontaExtras(int nivel, QWidget* painel) override;
};
