#pragma once

// The documents a dispatch note is linked with, reached from its "Informativo ( F7 )" page: the
// air waybill, the delivery manifest and the customer invoice that carry it (each button does
// nothing while the note has none), the note's courier-bag history page ("Arquivo") and the
// payer's check-list page ("Ver Check List").

class TFCadNotaDespacho;

void LigaVinculosND(TFCadNotaDespacho& tela);
