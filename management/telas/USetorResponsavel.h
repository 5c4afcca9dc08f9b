#pragma once

// The staff sectors that justify the occurrences of the result analysis, as the screens list
// them: "07 - NAME", the item's data carrying the sector number itself.

#include <QString>

class QComboBox;

// Fills the combo with every sector, by number.
void CarregaSetoresResponsaveis(QComboBox* combo);
// Selects the sector's item; a number without an item (a sector removed) leaves the combo as it
// was. Answers whether it was found.
bool PosicionaSetorResponsavel(QComboBox* combo, const QVariant& idgrupo);
// The sector's name; empty for an empty or unknown number.
QString NomeSetorResponsavel(const QString& idgrupo);
