#pragma once

// The tabs "L.Col." and "L.Entr." of the dispatch-note screen: the separate pick-up and delivery
// places, typed, taken from a client or a postal code, and cleared. The rules are those of
// TLocaisColetaEntregaND.

class TFCadNotaDespacho;

void LigaLocaisND(TFCadNotaDespacho& tela);
