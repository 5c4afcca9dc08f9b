#pragma once

// The volume labels of an ND written to the workstation's label port ([ETIQUETAS] PORTA_ND,
// IMPRESSORA: a kind beginning with "R" is DPL, any other ZPL II; [ETIQUETAS] FIRMA and
// ENDERECO_QR the firm name and the QR address). Three round trips whatever the volumes.

#include <QString>

class QWidget;
namespace korv::db {
class Dataset;
}

// The labels of the ND of the dataset's current row with the NF field's text.
void ImprimeEtiquetasND(QWidget* dono, int grupo, int numero, const QString& textoNFs);
// The labels of an ND without the print dialog: its NF rows are read and its NF text built here.
void ImprimeEtiquetasNDConsulta(QWidget* dono, int grupo, int numero);
