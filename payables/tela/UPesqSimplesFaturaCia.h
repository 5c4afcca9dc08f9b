#pragma once

// The carrier invoice lookup "Pesquisa de Faturas das Companhias": carrier and invoice number
// (remembered between uses), at most 100 invoices listed by carrier in descending order. OK
// returns the carrier in RetornoPesquisa1 and the invoice in RetornoPesquisa2 (both empty when
// nothing was found), Cancela empties them.

#include "forms/UPesqSimples.h"

class TFPesqSimplesFaturaCia : public TFPesqBase {
    Q_OBJECT
public:
    explicit TFPesqSimplesFaturaCia(QWidget* parent = nullptr);

    void FormShow() override;
    void LocalizarClick();
    void btnConfirmaClick() override;
    void btnFecharClick() override;
    void PesquisaPorTecla() override { LocalizarClick(); }
};
