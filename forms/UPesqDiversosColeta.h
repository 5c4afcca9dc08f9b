#pragma once

#include "forms/UPesqSimplesSiglaAerea.h"

// Lookup of the document types of pick-ups: returns the sigla, the description and the id.
class TFPesqDiversosColeta : public TFPesqSimplesSiglaAerea {
    Q_OBJECT
public:
    explicit TFPesqDiversosColeta(QWidget* parent = nullptr);
};
