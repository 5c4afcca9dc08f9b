#pragma once

// Loading rows from a workbook into a session table, and copying grids and queries into new
// workbooks that the desktop's spreadsheet program opens.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QMenu;
class QWidget;
namespace korv::db {
class Connection;
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

// The spreadsheet column names "A" to "IU" (255 names; index 0 is "A").
QStringList MontaColunasExcel();

// Reads the first sheet of a .xls, .xlsx, .ods or .csv file into `tabelaTemp` (a session table
// whose columns are those of the import's real table): row 1 names the columns, data start at
// row 2 and end at the first row whose cells from column A to `ultimaColuna` (0 = "A") are all
// empty. The joined row-1 names must equal `cabecalhoEsperado` (case aside) when one is given;
// an empty header is always refused. Number cells are numbers, texts typed as pt-BR numbers are
// read as numbers for numeric columns, other texts are kept as they are. The rows are staged in
// one transaction (the caller's, when one is open): a row that fails leaves nothing staged and
// is reported with its sheet row number. The file is read and converted on the background
// worker; progress is shown in a window that can be cancelled. `avisoCabecalho` is the message
// (error icon) for a row 1 that does not match; empty: "Campos da Planilha não conferem com o
// esperado!". A title after `ultimaColuna` refuses the sheet, unless the titles there, run
// together, begin `cabecalhoSeguinte` (columns of the layout that the import does not read).
// Never raises: every problem ends in a message and false.
bool ImportaPlanilhaExcel(const QString& arquivo, const QString& cabecalhoEsperado, const QString& tabelaTemp,
                          QWidget* owner, korv::db::Connection& conexao, int ultimaColuna,
                          const QString& avisoCabecalho = {}, const QString& cabecalhoSeguinte = {});

// What an importing screen states about its import.
struct LayoutImportacao {
    QString nome;          // the import's name: session table "aux"+nome, procedure stored_importa_+nome
    QString tabelaReal;    // the table whose columns the session table takes
    QStringList colunas;   // the template's row 1, in order
    // What the import procedure takes besides the staged rows (the record the rows belong to).
    QVariantList argumentos = {};
    // The import procedure's own name when it is not stored_importa_+nome.
    QString procedimento = {};
    // Run once the template was declined, before the file is asked (the reason of a logged import).
    std::function<void()> antesDoArquivo = {};
    // Checked once the template was declined: false ends the import before the file is asked
    // (the check says why).
    std::function<bool()> podeImportar = {};
    // Whether the import first offers its template (a screen with a button of its own does not).
    bool ofereceModelo = true;
    QString cabecalho() const { return colunas.join(QString()); }
};

// The whole import convention of a screen: offers the template (generated here from the layout
// and opened; nothing is imported then), asks for the file, creates or empties the session
// table, stages the rows and runs the import procedure in one transaction, then reopens
// `consultaTela` and says "Importação Concluída.". Returns true when rows were imported.
bool ImportaPlanilhaTela(QWidget* tela, korv::db::Connection& conexao, const LayoutImportacao& layout,
                         korv::db::Dataset* consultaTela = nullptr);

// Writes the import template: row 1 holds the layout's column names.
void GeraModeloImportacao(const QString& caminho, const LayoutImportacao& layout);

// Copies the grid (titles, then one line per record, every value followed by a tab; a row being
// typed as it stands, left in edit) to the clipboard and, with `paraExcel`, into a new workbook with one sheet "Grid Data" that is then
// opened in the desktop's spreadsheet program. Returns the workbook's path (empty without one).
QString ExportaGrid(korv::ui::DBGrid* grid, bool paraExcel);
// ExportaGrid into a workbook for every grid of `form` whose popup menu is `menu` (every grid of
// the form when menu is null).
void ExportaGridsDoMenu(QWidget* form, QMenu* menu);

// Writes a query's rows into a copy of a report template (.xlsx, its first sheet; without a
// template, a new workbook): titles in column A of their rows, records from `linhaDados` on
// (rows from 1), every field trimmed; the template file itself is not changed. With `soMostrar`
// the target file is only opened. Returns false (after a message) when it could not be written,
// and false with nothing written when the user cancelled it.
bool ExportaConsultaExcel(korv::db::Dataset& consulta, const QString& modelo, const QString& destino, bool soMostrar,
                          int linhaDados, int linhaTitulo2, const QString& titulo2, int linhaTitulo1,
                          const QString& titulo1);

// Opens a workbook in the desktop's spreadsheet program. Tests and batch runs replace it.
using AbridorPlanilha = std::function<void(const QString& caminho)>;
void DefineAbridorPlanilha(AbridorPlanilha abridor);
void AbrePlanilhaNoPrograma(const QString& caminho);
// Says where an exported file was written and offers to open its folder (with the same opener).
void AvisaArquivoExportado(QWidget* tela, const QString& caminho);
