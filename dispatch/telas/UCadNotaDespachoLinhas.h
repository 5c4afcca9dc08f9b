#pragma once

// The NF and cubage grids of the dispatch-note screen: they show the note's rows on the tab
// "Valores", follow its state, and hand the user's keys, column exits and box choices to the
// rules of UNotasFiscaisND and UCubagemLinhasND.

class TFCadNotaDespacho;

void LigaLinhasNotaDespacho(TFCadNotaDespacho& tela);
// Before the screen goes: the grids let go of the note's rows.
void DesligaLinhasNotaDespacho(TFCadNotaDespacho& tela);
