#pragma once

// The dispatch-note screen's side of the pick-up link: leaving the pick-up number (on the screen
// and in the new-ND payer dialog), the origin-note copy of the payer dialog, the realisation
// dialog of the save, and the pick-up order screen opened on the note's pick-up.

class TFCadNotaDespacho;

void LigaColetaND(TFCadNotaDespacho& tela);
// The pick-up order screen (F12), on the note's pick-up when it names one; a pick-up shown when
// it closes becomes the note's (checked when the number is next left).
void AbreColetaND(TFCadNotaDespacho& tela);
// The sender's open pick-up orders up to the issue date ("Pesquisa de Coletas"); the one chosen
// becomes the note's pick-up and is linked at once.
void PesquisaColetasRemetente(TFCadNotaDespacho& tela);
