#pragma once

// The documents of one agent commission exception (the signed agreement that justifies it):
// opened by the exception screen for the exception shown.

#include "forms/UCadArquivosVinculados.h"

class QLabel;

class TFCadAgenteComExcecaoVigenciaArquivos : public TFCadArquivosVinculados {
    Q_OBJECT
public:
    explicit TFCadAgenteComExcecaoVigenciaArquivos(QWidget* parent = nullptr);

    // The exception whose documents are listed, with its agent's sigla and the id as shown.
    Q_INVOKABLE void CarregaExcecao(int idExcecao, const QString& sigla, const QString& idTexto);

    QLabel* LblAgente;
    QLabel* LblIdVigencia;
};
