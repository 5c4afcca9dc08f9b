#pragma once

// "House por Período": the dispatch notes with an air house document issued in a period
// (House_Periodo).
#include "airwaybills/tela/UTelaRelatorioAWB.h"

class TFRelHouse_Periodo : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelHouse_Periodo(QWidget* parent = nullptr);

    void ImprimirClick() override;
};
