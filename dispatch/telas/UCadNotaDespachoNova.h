#pragma once

// The controls of a new dispatch note on the first tab: the clear button, the company group
// (its code typed, or chosen in the lookup) and the issue date emptied by backspace.

class TFCadNotaDespacho;

void LigaNovaND(TFCadNotaDespacho& tela);
