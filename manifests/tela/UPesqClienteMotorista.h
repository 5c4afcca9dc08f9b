#pragma once

// "Pesquisa": clients that may own a vehicle, by CNPJ/CPF, name, address and city. OK hands back
// the client's CNPJ/CPF in RetornoPesquisa1 and its name in RetornoPesquisa2; Cancela empties them.

#include "forms/UPesqSimples.h"

class TFPesqClienteMotorista : public TFPesqBase {
    Q_OBJECT
public:
    explicit TFPesqClienteMotorista(QWidget* parent = nullptr);

    void FormShow() override;
    void LocalizarClick();
    void btnConfirmaClick() override;
    void btnFecharClick() override;
    void SB_PesqCidadeClick();
    void SB_LimpaCidadeClick();

    QLineEdit* EdtCNPJ() const { return Edt(1); }
    QLineEdit* EdtNome() const { return Edt(2); }
    QLineEdit* EdtEndereco() const { return Edt(3); }
    QLineEdit* edtFiltro1;   // city code
    QLineEdit* edtFiltro11;  // city name
};
