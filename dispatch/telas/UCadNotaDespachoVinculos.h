#pragma once

// The documents a dispatch note is linked with, reached from its "Informativo ( F7 )" page: the
// air waybill, the delivery manifest and the customer invoice that carry it (each button does
// nothing while the note has none), the note's courier-bag history page ("Arquivo") and the
// payer's check-list page ("Ver Check List"); and the grid menus of the note's rows.

class TFCadNotaDespacho;

void LigaVinculosND(TFCadNotaDespacho& tela);
// The menus of the NF and cubage grids ("&Exportar" to a workbook, "Copiar" the selected cell)
// and of the change log ("Exportar"); after the grids were built.
void LigaMenusGradesND(TFCadNotaDespacho& tela);
