#pragma once

// The places and the payer on the dispatch-note screen: the state, city, airport-code, locality
// and postal-code controls of the sender and of the recipient, the payer radio, and the new-ND
// payer dialog shown after Incluir. The rules are those of TLugaresND and TPagadorND.

class TFCadNotaDespacho;

void LigaLugaresND(TFCadNotaDespacho& tela);
