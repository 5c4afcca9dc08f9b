#pragma once

// Small pieces the payables screens share.

#include <QString>

class QWidget;
namespace korv::ui {
class MaskEdit;
}

// The edit mask of the date boxes.
inline const QString MascaraDataPagar = QStringLiteral("!99/99/0000;1;_");

// The message-box icon of a model's icon code (16 error, 48 warning, 64 information).
int IconeMensagemPagar(int icone);

// An empty tab with a vertical layout, for the pages other screens of the area fill.
QWidget* AbaVaziaPagar(const QString& nome);

// The blank date mask "  /  /    ", what an empty date box reads as.
inline const QString DataEmBrancoPagar = QStringLiteral("  /  /    ");
// What a date box holds as the screens read it: the blank mask when nothing was typed.
QString TextoDataPagar(const korv::ui::MaskEdit* caixa);
bool DataEmBrancoMascara(const korv::ui::MaskEdit* caixa);
