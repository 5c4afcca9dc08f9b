#pragma once

// "Ordem de Compra - Arquivos": the files attached to one purchase order, shown in the "Arquivos"
// page of the purchase-order screen for the order it holds.

#include "forms/UCadArquivosVinculados.h"

class TFCadCentroCustoOrdemCompraArquivos : public TFCadArquivosVinculados {
    Q_OBJECT
public:
    explicit TFCadCentroCustoOrdemCompraArquivos(QWidget* parent = nullptr);

    void CarregaArquivosOrdem(int idOc) { CarregaArquivos({idOc}); }
};
