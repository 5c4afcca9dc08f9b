#pragma once

#include "forms/UPesqSimples.h"

// Lookup of cities: at most 25 cities by name, of every state; returns the code, the name and
// the state. A caller that leaves "VIEW_PESQUISACIDADE_INATIVA" in RetornoPesquisa1 before
// creating it searches the inactive cities instead.
class TFPesqSimplesCidade : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesCidade(QWidget* parent = nullptr);

    static const QString ViewInativas;

protected:
    void PreencheRetornos(bool duploClique) override;

private:
    static ConfigPesquisaSimples configuracao();
};
