#pragma once

// The parties on the first tab of the dispatch-note screen: the tax-id edits of sender,
// recipient and third party with their lookup and register buttons, the phone lists, the
// clear-recipient button and the material panel, bound to the party rules of the document.

class TFCadNotaDespacho;

void LigaPartesND(TFCadNotaDespacho& tela);
