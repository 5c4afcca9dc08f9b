#pragma once

// "Indexação de Arquivos": the files of one pay schedule, each with an observation; opened by the
// schedule screen for the schedule it shows.

#include "forms/UCadArquivosVinculados.h"

class QLabel;

class TFCadAgregadoAgendamentoArquivos : public TFCadArquivosVinculados {
    Q_OBJECT
public:
    explicit TFCadAgregadoAgendamentoArquivos(QWidget* parent = nullptr);

    Q_INVOKABLE void CarregaAgendamento(int idAgendamento);

    QLabel* LblAgendamento;
};
