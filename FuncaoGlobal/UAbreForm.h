#pragma once

// The form opener, the look of the screens (flat style or saved grid layouts, button pictures
// and logo) and the small control helpers every data screen uses.

#include <QChar>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "platform/db/Dataset.h"

class QComboBox;
class QLineEdit;
class QMainWindow;
class QWidget;

namespace korv::ui {
class DBGrid;
}

// Shows a created screen: default cursor, datasets routed to the tariff connection where
// configured, the look applied, then shown modal or modeless. The screen frees itself when
// closed.
void MostraFormulario(QWidget* form, bool modal);
// The program's main window (its menu and status bar); none before it is created.
QMainWindow* JanelaPrincipal();
// A screen about to be shown for the first time opens under the main window's menu and tool
// bar, within the room left on the screen, so that the menu stays reachable.
void PosicionaAbaixoDoMenu(QWidget* form);

// Creates a screen of class T (owned by the application) into the caller's variable and shows
// it. A failure to create leaves the variable null and goes on to the caller.
template <class T>
void AbreFormulario(T*& variavel, bool modal)
{
    variavel = nullptr;
    variavel = new T;
    MostraFormulario(variavel, modal);
}

// The same for a screen known only by its class name (a screen of a later layer). A name that
// is not registered shows "<name> não está disponível nesta versão." and answers null.
QWidget* AbreFormularioPorNome(const QString& classe, bool modal);

// Flat look (section Flat, key Style "S"): edits, memos and combo boxes lose their border, and
// grid layouts are neither loaded nor savable. Otherwise every data grid of the form gets its
// saved layout and the Ctrl + right-button column dialog.
void AplicaEstiloFormulario(QWidget* form);
// What Ctrl with the right button does on a grid that the opener prepared (the main form's
// column dialog).
void DefineTratadorGradeMouseDown(std::function<void(korv::ui::DBGrid&)> tratador);

// Button pictures chosen by the buttons' names, the logo and the background picture.
void CarregaImagensFormulario(QWidget* container);
// The picture a button of that name gets ("" for none) and its number of glyph images (0:
// unchanged); `botaoRapido` for the tool buttons of a tool bar.
std::pair<QString, int> ImagemDoBotao(const QString& nome, bool botaoRapido);

// Enables or disables every control below the container, except tool bars, data grids, page and
// tab controls, group boxes and panels, which stay as they are (their controls are switched).
void HabilitaControles(QWidget* container, bool habilitado);
// Clears every plain edit below the container (data-aware and masked edits are kept).
void LimpaEdits(QWidget* container);
// Editable or locked look of one control; a locked combo box takes no typing.
void HabilitaDBEdit(QWidget* edit, bool editavel);
void HabilitaEdit(QWidget* edit, bool editavel);
void HabilitaEditDados(QWidget* edit, bool editavel);
void HabilitaCombo(QComboBox* combo, bool editavel);

// Fills a combo box from a column of the dataset. With filters (field index as text, value) only
// rows whose fields equal all the values are taken; without, `distinto` skips repeated values.
// An empty value gives one blank item, for the first empty row only. Selects `selecionar` when
// not blank.
using FiltrosCombo = std::vector<std::pair<QString, QString>>;
void CarregaCombo(QComboBox* combo, korv::db::Dataset& dataset, int coluna, const FiltrosCombo& filtros,
                  bool distinto, const QString& selecionar);
// Selects the item matching the text (upper case); with `parteCodigo` an item's key is its part
// before the first " -".
void PosicionaCombo(QComboBox* combo, const QString& texto, bool parteCodigo);
// Key handler of an editable combo box: completes the typed text from the items and selects the
// completed tail. The key is consumed (null character) unless it passes to the combo box.
void AutoCompletaCombo(QComboBox* combo, QChar& key);
// Sorts the open dataset by the field.
void OrdenaDataSet(korv::db::Dataset& dataset, const QString& campo, bool ascendente);
// The first column of the grid showing the field (names compared with case); -1 when none, or
// when a column without a field comes first.
int IndiceColunaGrid(const korv::ui::DBGrid& grid, const QString& campo);
