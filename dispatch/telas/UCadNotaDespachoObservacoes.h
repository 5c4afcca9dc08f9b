#pragma once

// The notes of the dispatch-note screen on "Valores ( F6 )" (the note's observation, the linked
// pick-up's note, the note on the recipient) and what the information page shows of the note
// itself: the calculation log, the reversal, the release at origin, the delivery deadline and the
// last transport documents.

class TFCadNotaDespacho;

void LigaObservacoesND(TFCadNotaDespacho& tela);
