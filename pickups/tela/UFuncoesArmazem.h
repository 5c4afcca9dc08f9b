#pragma once

// The pieces the warehouse correction screens share: the selection marks of their in-memory
// lists, the invalidated readings drawn in bold red, the siglas of the issuing branches and
// their plain edits and buttons.

#include <QString>

#include "platform/db/Dataset.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
namespace korv::ui {
class DBGrid;
}

// Toggles the selection mark (`campo`) of a row of an in-memory list, or sets it on every row.
void AlternaMarcaLinha(korv::db::Dataset& lista, const QString& campo, int linha);
void MarcaTodasLinhas(korv::db::Dataset& lista, const QString& campo, bool marca);
// Rows whose 'STATUS_CONFERÊNCIA' is "INVALIDADA" are drawn in bold red.
void DestacaInvalidadas(korv::ui::DBGrid* grade, korv::db::Dataset* lista);
// A drop-down list of the siglas of the branches that issue NDs.
QComboBox* SiglasEmissoras(QWidget* pai, const char* nome);
QLineEdit* campoArmazem(QWidget* pai, const char* nome, int largura = 0, bool leitura = false);
QPushButton* botaoArmazem(QWidget* pai, const char* nome, const QString& texto);
