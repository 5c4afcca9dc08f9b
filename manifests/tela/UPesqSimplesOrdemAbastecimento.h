#pragma once

#include "forms/UPesqSimples.h"

// "Pesquisa Ordem de Abastecimento": orders found by number, driver's CPF, plate or fiscal
// receipt, each an equal search; typing one of the first three empties the other two. Returns
// the company group, number and fuel type.
class TFPesqSimplesOrdemAbastecimento : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesOrdemAbastecimento(QWidget* parent = nullptr);
    void LocalizarClick() override;
    // The search of filter n (1 to 4).
    void PesquisaFiltro(int n);

protected:
    void Pesquisa() override;
    void PesquisaPorTecla() override;
};
