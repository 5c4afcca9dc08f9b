#pragma once

// "Sigla Aérea Competência Modal": the competent airport of an airport code for one operation
// modal. Preset by the airport-code screen with the airport code (setSigAerea).

#include "geography/UCompetenciaBase.h"

class TFCadSiglaAereaCompetenciaModal : public TFCadCompetenciaBase {
    Q_OBJECT
public:
    explicit TFCadSiglaAereaCompetenciaModal(QWidget* parent = nullptr);

    Q_INVOKABLE void setSigAerea(const QVariant& valor) { Preset(valor); }
};
