#pragma once

// "Cadastro de Arquivos de Faturamento": the files attached to one invoice (the customer's signed
// receipt, a purchase order ...). The invoice screen shows it in its "Protocolo / Arquivos" tab
// for the invoice it holds.

#include "forms/UCadArquivosVinculados.h"

class TFCadFaturaArquivo : public TFCadArquivosVinculados {
    Q_OBJECT
public:
    explicit TFCadFaturaArquivo(QWidget* parent = nullptr);

    void CarregaArquivosFatura(int grupo, int numero) { CarregaArquivos({grupo, numero}); }
};
