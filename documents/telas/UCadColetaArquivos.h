#pragma once

// "Coleta - Arquivos": the files attached to one pick-up, shown in the pick-up screen's
// "Arquivos" tab for the pick-up it holds; the rights are those of the pick-up entry.

#include "forms/UCadArquivosVinculados.h"

class TFCadColetaArquivos : public TFCadArquivosVinculados {
    Q_OBJECT
public:
    explicit TFCadColetaArquivos(QWidget* parent = nullptr);

    void AbreArquivosColeta(int grupo, int coleta);
    // What the pick-up screen calls on the screens of its tabs.
    Q_INVOKABLE void MostraColeta(int grupo, int coleta) { AbreArquivosColeta(grupo, coleta); }
};
