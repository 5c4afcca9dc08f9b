#pragma once

// "Cadastro de Generalidade x Classificação de Cliente": the payer classifications whose extra
// fee a surcharge validity charges. A row is only added or removed; its classification is
// chosen through the lookup "Pesquisa de Taxa Extra" (SB_PesqClassificacao; a cancelled lookup
// keeps the row as it was). Field DbEdt_ClassificacaoCnpj.

#include "tariffs/UCadGeneralidadeListaVigencia.h"

class TFCadGeneralidadeClienteClassificacao : public TFCadGeneralidadeListaVigencia {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeClienteClassificacao(QWidget* parent = nullptr);

    void SB_PesqClassificacaoClick();

    QAbstractButton* SB_PesqClassificacao;
};
