#pragma once

#include "forms/UPesqSimples.h"

// "Pesquisa de Classificação de Veículos": returns the class's code and description.
class TFPesqSimplesVeiculoClassificacao : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesVeiculoClassificacao(QWidget* parent = nullptr);
};
