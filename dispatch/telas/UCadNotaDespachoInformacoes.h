#pragma once

// What the dispatch-note screen shows beside the record of the loaded note: the tariff's cubage
// standard ("Pad.Cub."), the Suframa manifest number, the ICMS total of its CT-e, the cities of
// the separate pick-up and delivery places and the delivery-place label.

class TFCadNotaDespacho;

// Builds the controls and binds the places' hooks (the pick-up link, the payer's delivery place).
void LigaInformacoesND(TFCadNotaDespacho& tela);
// After the note's header was opened, and after it was closed.
void MostraInformacoesND(TFCadNotaDespacho& tela);
void LimpaInformacoesND(TFCadNotaDespacho& tela);
// The cubage standard the last lookup or calculation left ("167" when none).
void MostraPadraoCubagemND(TFCadNotaDespacho& tela);
