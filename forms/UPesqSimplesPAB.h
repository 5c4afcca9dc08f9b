#pragma once

#include "forms/UPesqSimples.h"

// Lookup of bank outposts of clients: returns the tax id and the outpost's sequence; it always opens with
// empty edits.
class TFPesqSimplesPAB : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesPAB(QWidget* parent = nullptr);
};
