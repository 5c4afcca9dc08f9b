#pragma once

// "Generalidade por Classificação de Veículo": per vehicle class of a surcharge validity, the
// extra fee, the value per kilometre run and whether the fee is charged per minute the vehicle
// stays at the client. Fields DbEdt_ClassVeiculo (lookup SB_Pesq_SIG_VEICULO_CLASSIFICACAO),
// DbEdt_VlTaxaExtra, DbEdt_VlKmRodado, DBCk_TaxarPorMinuto; no Sair of its own.

#include "tariffs/UCadGeneralidadeListaVigencia.h"

class TFCadGeneralidadeItemVeiculoClassificacao : public TFCadGeneralidadeListaVigencia {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeItemVeiculoClassificacao(QWidget* parent = nullptr);
};
