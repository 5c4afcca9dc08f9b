#pragma once

#include "tariffs/UCadTarifaModeloPeso.h"

// "Cadastro de Taxas de Coleta Improdutiva": the unproductive pick-up models with a value per
// vehicle classification (page "Classificação de Veículo", list suffix "Classificacao":
// DbEdt_ClassVeiculo, DbEdt_ValorClassificacao). Its band page is never shown, and Sair only
// closes: the model taken is the last one opened.
class TFCadTarifaColetaImprodutiva : public TFCadTarifaModeloPeso {
    Q_OBJECT
public:
    explicit TFCadTarifaColetaImprodutiva(QWidget* parent = nullptr);

    TListaDetalhe* Classificacoes;
};
