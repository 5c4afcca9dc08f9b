#pragma once

// The parties on the first tab of the dispatch-note screen: the tax-id edits of sender,
// recipient and third party with their lookup and register buttons, the phone lists, the
// clear-recipient button and the material panel, bound to the party rules of the document.

#include <QString>

class TFCadNotaDespacho;

void LigaPartesND(TFCadNotaDespacho& tela);
// The client lookup ("Pesquisa de Cliente") of the note's parties and places: the chosen
// client's tax id, name and street in the registers 1 to 3; answers the tax id (empty when
// cancelled).
QString PesquisaClienteND();
