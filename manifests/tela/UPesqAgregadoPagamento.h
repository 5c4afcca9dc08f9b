#pragma once

// "Pesquisa de Remuneração de Veículos": the pays of contracted drivers by the driver's tax id or
// name and the manifest number. OK hands back the pay's id in RetornoPesquisa1; Cancela empties it.

#include "forms/UPesqSimples.h"

class TFPesqAgregadoPagamento : public TFPesqBase {
    Q_OBJECT
public:
    explicit TFPesqAgregadoPagamento(QWidget* parent = nullptr);

    void FormShow() override;
    void LocalizarClick();
    void btnConfirmaClick() override;
    void btnFecharClick() override;

    QLineEdit* Edt1() const { return Edt(1); }
    QLineEdit* Edt2() const { return Edt(2); }
    QLineEdit* Edt3() const { return Edt(3); }
};
