#pragma once

// The notes of the dispatch-note screen on "Valores ( F6 )" (the note's observation, the linked
// pick-up's note, the note on the recipient) and what the information page shows of the note
// itself: the texts the EDI and NF-e imports left for it (each read only while its page is
// shown; "&Reimportar EDI" of the EDI page's menu imports the note's EDI data again), the
// calculation log, the reversal, the release at origin, the delivery deadline and the
// last transport documents.

class TFCadNotaDespacho;

void LigaObservacoesND(TFCadNotaDespacho& tela);
// The EDI and the NF-e page: emptied, then filled when shown.
void CarregaInfoEDIND(TFCadNotaDespacho& tela, bool reimportar);
void CarregaInfoNFeND(TFCadNotaDespacho& tela, bool reimportar);
// Both without import, after a note was opened or closed and when the page changes.
void CarregaInfoImportacaoND(TFCadNotaDespacho& tela);
