#pragma once

// "Pesquisa de Rotas": a road delivery route by its number or by a CEP inside one of its ranges
// (the number wins when both are typed; neither lists every route). OK returns the route's code
// in RetornoPesquisa1 (empty on an empty list); Cancela empties RetornoPesquisa1 to 3.

#include "forms/UPesqSimples.h"

class TFPesqRotas : public TFPesqBase {
    Q_OBJECT
public:
    explicit TFPesqRotas(QWidget* parent = nullptr);

    void FormShow() override;
    void btnPesquisarClick();
    void btnConfirmaClick() override;
    void btnFecharClick() override;

    QLineEdit* EdtRota() const { return Edt(1); }
    QLineEdit* EdtIni() const { return Edt(2); }

private:
    void pesquisa(const QString& condicao, const QVariantList& valores);
};
