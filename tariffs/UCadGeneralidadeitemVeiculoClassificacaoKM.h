#pragma once

// The extra fee of a surcharge validity per vehicle class and range of kilometres, a fixed value
// or a value per kilometre ("Valor Fixo"). Fields DbEdt_ClassVeiculo (lookup
// SB_Pesq_SIG_VEICULO_CLASSIFICACAO), DbEdt_KmDe, DbEdt_KmAte, DbEdt_VlTaxaExtra, RG_ValorFixo;
// no caption and no Sair of its own.

#include "tariffs/UCadGeneralidadeListaVigencia.h"

namespace korv::ui {
class DBRadioGroup;
}

class TFCadGeneralidadeitemVeiculoClassificacaoKM : public TFCadGeneralidadeListaVigencia {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeitemVeiculoClassificacaoKM(QWidget* parent = nullptr);

    korv::ui::DBRadioGroup* RG_ValorFixo;
};
