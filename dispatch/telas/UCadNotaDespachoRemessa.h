#pragma once

// The tab "Reent./Dev." of the dispatch-note screen: the remittance kind of the note (normal,
// return, redelivery, complement), the note it follows (its origin) and the pre-printed form
// number. The new-note dialog offers the same kind and origin; both go through the functions
// here.

class QString;
class QWidget;
class TFCadNotaDespacho;

// A kind chosen by the clerk: a complement is a service complement note.
void TipoRemessaEscolhidoND(TFCadNotaDespacho& tela, const QString& tipo);
// Leaving the origin's number or the form number: the origin is checked and copied into the note
// (TColetaND::CopiaNDOrigem). An origin that does not exist stops the action after "ND não
// Localizada!", shown over `dono`.
void SaidaNDOrigemND(TFCadNotaDespacho& tela, QWidget* dono);
// The origin's company group from the group lookup, while the note is entered or changed.
void PesquisaGrupoOrigemND(TFCadNotaDespacho& tela);

void LigaRemessaND(TFCadNotaDespacho& tela);
