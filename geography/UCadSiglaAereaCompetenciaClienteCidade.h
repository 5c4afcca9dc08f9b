#pragma once

// "Competência por Cidade e Cliente": a client's competent airport for a city (and the origin
// competence it applies from). Preset by the airport-code screen with the city (setCodCidade); a
// city without rules starts a new one.

#include "geography/UCompetenciaBase.h"

class TFCadSiglaAereaCompetenciaClienteCidade : public TFCadCompetenciaBase {
    Q_OBJECT
public:
    explicit TFCadSiglaAereaCompetenciaClienteCidade(QWidget* parent = nullptr);

    Q_INVOKABLE void setCodCidade(const QVariant& valor) { Preset(valor); }
};
