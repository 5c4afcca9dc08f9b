#pragma once

// "Cadastro de Competência por Cliente": the airport that replaces a competence for a client.
// Preset by the airport-code screen with the competence (setSigCompetencia).

#include "geography/UCompetenciaBase.h"

class TFCadSiglaAereaCompetenciaCliente : public TFCadCompetenciaBase {
    Q_OBJECT
public:
    explicit TFCadSiglaAereaCompetenciaCliente(QWidget* parent = nullptr);

    Q_INVOKABLE void setSigCompetencia(const QVariant& valor) { Preset(valor); }
};
