#pragma once

// "Cadastro de Remuneração de Agregados": a remuneration table of contracted drivers (its vehicle
// model and category) with its validities, the operation bands of each validity and the km
// agreed per client. A new validity starts from the values of the one shown. Validities, bands
// and exceptions are written at once by their own buttons; the validity and band tabs show a
// saved table only.

#include "forms/UCadModel.h"

class QTabWidget;
class TListaDetalhe;
namespace korv::ui {
class DBGrid;
}

class TFCadAgregadoRemuneracao : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAgregadoRemuneracao(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;

    QTabWidget* PageControl = nullptr;
    TListaDetalhe* Vigencias = nullptr;
    TListaDetalhe* Excecoes = nullptr;
    TListaDetalhe* Faixas = nullptr;
    korv::ui::DBGrid* DBGrid2 = nullptr;

private:
    QWidget* montaAbaRemuneracao();
    QWidget* montaAbaVigencia();
    QWidget* montaAbaFaixa();
    void TrocaAba(int indice);
};
