#pragma once

// Helpers of the screens: the refusal of empty required fields, the existence checks run when a
// key field is left, the lookups and pickers opened by class name, handlers run as user actions,
// and the small layout pieces of panels.

#include <QBoxLayout>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "FuncaoGlobal/UCamposObrigatorios.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <functional>

class QAbstractButton;
class QEvent;
class QLineEdit;
class QToolButton;
class QTabWidget;

// Whether the event is a control losing the focus to another control of its window; not to a
// message box or another window, which would run a leaving check again while it is up.
bool SaiuDoControle(QEvent* event);

// Letters typed or pasted into the edit show in capitals (the cursor stays where it was).
void MaiusculasAoDigitar(QLineEdit* edit);


// Runs an existence check STORED_FK_<X> with one input value and answers false when it says
// "NÃO". The check procedure lives only for the call.
bool ChaveExiste(const QString& procedimento, const QString& parametro, const korv::db::Variant& valor);

// The check of a key field when it is left: only while the record is inserted or changed and
// the field is filled; when the key does not exist the warning is shown, the field becomes null
// and the control takes the focus back. Answers false when the key was refused.
bool ConfereChaveAoSair(QWidget* tela, korv::db::Dataset& query, const QString& campo,
                        const QString& procedimento, const QString& mensagem, QWidget* controle);

// Opens a lookup dialog or a picker screen by class name, modally, with the hourglass while it
// is created. Registers 1 to 4 are cleared first and RetornoPesquisa1 takes `pedido` (what some
// lookups read at creation); answers RetornoPesquisa1, empty when cancelled or unavailable.
QString AbrePesquisa(const QString& classe, const QString& pedido = {});

// Opens the general report screen (TFRelatorioGeral) by name with its preset in a property
// ("FiltroRelatorio": the filter text, locked; "IdRelatorio"; "SomenteIdRelatorio").
void AbreRelatorioGeral(QWidget* dono, const char* propriedade, const QVariant& valor, bool modal);

// Writes a register into a field of the record being edited: blank text becomes null.
void GravaRetorno(korv::db::Dataset& query, const QString& campo, const QString& valor);

// Asks the delete question of these screens ("- Confirma exclusão"); true on Yes.
bool ConfirmaExclusao(QWidget* tela);

// The text of a field of the current record; empty when the dataset is closed or has no row.
QString CampoAtual(const korv::db::Dataset& query, const QString& campo);

// Whether the dataset is inserting or changing its record.
bool EmEdicao(const korv::db::Dataset& query);

// A configurable lookup set up by the caller: its configuration and the captions of its filter
// edits (an edit without a caption stays hidden).
struct PesquisaConfiguravel {
    ConfigPesqComplexa config;
    QStringList rotulos;
    bool ocultaFiltro1 = true;  // the first extra-filter row
    // The caption and preset value of the first extra filter (kept as the dialog has them when empty).
    QString rotuloFiltro1 = {};
    QString valorFiltro1 = {};
};
// Opens it modally owned by the screen; answers RetornoPesquisa1 (empty when cancelled).
QString AbrePesquisaConfiguravel(QWidget* dono, const PesquisaConfiguravel& pesquisa);

// Runs a handler of a screen as a user's action does: an error stops it and reaches the
// application's error handler (a silent abort shows nothing).
void ExecutaAcao(QObject* tela, const std::function<void()>& acao);
// Connects a handler to a button's click and to an edit's leaving, run as user actions. Leaving
// is the focus moving on to another control (Tab, a click, the program), not Return nor a
// message box or another window taking the focus.
void AoClicar(QAbstractButton* botao, QObject* tela, std::function<void()> acao);
void AoSair(QLineEdit* edit, QObject* tela, std::function<void()> acao);
// A report screen's "&Imprimir" and "&Sair" row (Sair closes the screen), for the screen to place.
QHBoxLayout* BarraImprimirSair(QWidget* tela, QPushButton*& imprimir, QPushButton*& sair);
// The edit takes only digits (an integer typed in a field).
void AceitaSoDigitos(QLineEdit* edit);
// Connects a handler to the leaving of a column of a data grid, run as a user action with the
// field of the column left: only a move to another column of the same row leaves a column (a
// move to another row has already taken the dataset to that row).
void AoSairColuna(korv::ui::DBGrid* grade, QObject* tela, std::function<void(const QString& campo)> acao);

// A read-only list of a dataset, whole rows selected (with a data source of its own when none
// is given).
korv::ui::DBGrid* CriaGradeLista(QWidget* pai, const QString& nome, korv::ui::DataSource* ds,
                                 std::vector<korv::ui::GridColumn> colunas);
korv::ui::DBGrid* CriaGradeLista(QWidget* pai, const QString& nome, korv::db::Dataset* dataset,
                                 std::vector<korv::ui::GridColumn> colunas);

// A tab sheet named `nome`, added to `abas` with its title.
QWidget* CriaAba(QTabWidget* abas, const QString& nome, const QString& titulo);
// The text files the clerk picks, imported one by one by `importa` (which returns the import's id): a
// file that cannot be read is said and skipped; each imported one is named and handed to
// `aposImportar`. Returns the ids imported.
QList<int> ImportaArquivosTexto(QWidget* tela, const std::function<int(const QString&)>& importa,
                                const std::function<void(int)>& aposImportar);


// Layout pieces: a caption (red for a required field) and a data-aware edit bound to a field.
QLabel* CriaRotulo(QWidget* pai, const QString& nome, const QString& texto, bool obrigatorio = false);
korv::ui::DBEdit* CriaDBEdit(QWidget* pai, korv::ui::DataSource* ds, const QString& nome,
                             const QString& campo, bool maiusculas = true);
korv::ui::DBCheckBox* CriaDBCheck(QWidget* pai, korv::ui::DataSource* ds, const QString& nome,
                                  const QString& legenda, const QString& campo);
// A small button beside an edit (a lookup "..." or a register picker).
QAbstractButton* CriaBotaoPesquisa(QWidget* pai, const QString& nome, const QString& dica);
// A "..." button inside the edit, at its right end (an in-place grid editor's ellipsis).
QToolButton* BotaoNoEdit(QLineEdit* edit, const QString& nome);
// A report screen's "&Imprimir" and "&Sair" row (Sair closes the screen) at the end of `layout`.
void CriaBotoesRelatorio(QWidget* tela, QBoxLayout* layout, QPushButton*& imprimir, QPushButton*& sair);
