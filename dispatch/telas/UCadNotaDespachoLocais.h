#pragma once

// The tabs "L.Col." and "L.Entr." of the dispatch-note screen: the separate pick-up and delivery
// places, typed, taken from a client or a postal code, and cleared. The rules are those of
// TLocaisColetaEntregaND.

class QTabWidget;
class TFCadNotaDespacho;

// The additional-data page control of the first tab ("Terceiro", "L.Col.", "L.Entr.",
// "Reent./Dev."), made and laid out by whichever page asks for it first.
QTabWidget* PaginasDadosAdicionaisND(TFCadNotaDespacho& tela);
void LigaLocaisND(TFCadNotaDespacho& tela);
