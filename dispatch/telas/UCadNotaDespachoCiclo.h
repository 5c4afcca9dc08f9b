#pragma once

// Binds the lifecycle and save rules of the dispatch note to its screen: the questions, the
// reason and authorisation dialogs, the tabs shown after a refusal, and the buttons of the
// panel "Pagador Inadimplente.".

class TFCadNotaDespacho;

void LigaCicloND(TFCadNotaDespacho& tela);
