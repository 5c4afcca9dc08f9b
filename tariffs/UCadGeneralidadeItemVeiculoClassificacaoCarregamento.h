#pragma once

// "Generalidade por Classificação de Veículo por Carregamento": per vehicle class and range of
// the number of loadings (trips) of a surcharge validity, the extra fee and the value per
// kilometre run. Fields DbEdt_ClassVeiculo (lookup SB_Pesq_SIG_VEICULO_CLASSIFICACAO), the
// group "Nr. de Viagens" (DbEdt_NrInicial, DbEdt_NrFinal), DbEdt_VlTaxaExtra, DbEdt_VlKmRodado;
// no Sair of its own.

#include "tariffs/UCadGeneralidadeListaVigencia.h"

class TFCadGeneralidadeItemVeiculoClassificacaoCarregamento : public TFCadGeneralidadeListaVigencia {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeItemVeiculoClassificacaoCarregamento(QWidget* parent = nullptr);
};
