#pragma once

// "Arquivos de Lançamentos de Comissão": the documents (receipts, notes) attached to one manual
// commission entry of an agent; the header shows the entry's agent and sequence.

#include <QLabel>

#include "forms/UCadArquivosVinculados.h"

class TFCadMovimentoComissaoLancamentoArquivos : public TFCadArquivosVinculados {
    Q_OBJECT
public:
    explicit TFCadMovimentoComissaoLancamentoArquivos(QWidget* parent = nullptr);

    void AbreArquivos(const QString& agente, int sequencia);

    QLabel *LblAgente, *LblSeq;
};
