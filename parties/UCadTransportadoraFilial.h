#pragma once

// A carrier's branch data per document series (table TRANSPORTADORA_FILIAL, key SIGLA and
// COD_SERIE): tax ids, the city with its state and airport code. Rows are included or deleted,
// never changed. The screen of menu Tabela > Transportadora por Filial.

#include "forms/UCadModel.h"

class TFCadTransportadoraFilial : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTransportadoraFilial(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    // The city button: the cities of the typed state; the chosen one's name, state and airport code.
    void PesquisaCidadeClick();
};
