#pragma once

// Whether a city counts as capital or interior for the client deadline rules (table
// PRAZO_ENTREGA_CLIENTE_GERAL_CIDADE_LOCALIZACAO, key ID_CIDADE), and below it the clients for
// whom this table is not used (one list for the whole table). Embedded in the deadline hub.
//
// Objects: the declared fields, SB_PesqCidade, the radio group RG_Localidade and the list
// ExcCliente; Importar (a sheet of cities by name and state with their locality).

#include "forms/UCadModel.h"

class TListaDetalhe;
namespace korv::ui {
class DBRadioGroup;
}

class TFCadPrazoEntregaClienteGeralCidadeLocalizacao : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPrazoEntregaClienteGeralCidadeLocalizacao(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;
    void SB_PesqCidadeClick();
    void ImportarClick();

    QAbstractButton* SB_PesqCidade;
    korv::ui::DBRadioGroup* RG_Localidade;
    QPushButton* Importar;
    TListaDetalhe* ExcCliente;
};
