#pragma once

// The search builder of the lookup dialogs: which column each filter edit searches, the select
// built from what the user typed, and the positioning of the result on the typed key.
//
// Typed values always reach the database as bound parameters; only the dialog's own
// configuration (source, select list, columns, order) becomes SQL text, and that is checked to be
// plain names first. Text columns are compared without regard to letter case or accents, as the
// users type them (the key filter upper-cases letters and drops accents); "contains" matches the
// typed text anywhere, literally (a typed "%" or "_" is not a wildcard).

#include <QString>
#include <QVariantList>
#include <array>
#include <stdexcept>
#include <vector>

#include "platform/db/Dataset.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// The ten filter edits of a lookup dialog, Edt1 to Edt10 in order.
using EditsDePesquisa = std::array<QLineEdit*, 10>;

// An extra filter of the multi-criteria search: a column, the value to compare and its type
// ("STR" text, "CUR" money range, anything else a number).
struct FiltroPesquisa {
    QString coluna;
    QString valor;
    QString tipo = QStringLiteral("STR");
};
using FiltrosExtras = std::array<FiltroPesquisa, 3>;

// A typed value that the searched column cannot take (letters where a number is searched, a
// malformed date). The dialogs show its text as a warning and do not search.
class ValorPesquisaInvalido : public std::runtime_error {
public:
    explicit ValorPesquisaInvalido(const QString& mensagem);
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// A column of a lookup's source that must equal a value. A caller restricts the lookups it opens
// while a RestringePesquisa lives (the city lookup to one state, say); the value is bound, never
// spliced into the statement.
struct RestricaoPesquisa {
    QString coluna;
    QString valor;
};
// The restrictions in force now (none outside a restricted lookup).
const std::vector<RestricaoPesquisa>& RestricoesPesquisa();
class RestringePesquisa {
public:
    RestringePesquisa(const QString& coluna, const QString& valor);
    ~RestringePesquisa();
    RestringePesquisa(const RestringePesquisa&) = delete;
    RestringePesquisa& operator=(const RestringePesquisa&) = delete;
};

// The last statement the builder opened and the values bound to it, in marker order.
struct PesquisaMontada {
    QString sql;
    QVariantList valores;
};
const PesquisaMontada& UltimaPesquisa();

// The message shown while a "contains" search runs.
extern const QString MensagemPesquisaDemorada;

// Pairs the columns with the edits, by position (both comma lists, up to eleven trimmed items
// each). One table serves every lookup: only one modal lookup searches at a time.
void DefineCamposPesquisa(const QString& colunas, const QString& edits);
// The column paired with an edit name (letter case ignored); empty when the edit has none.
QString ColunaDoEdit(const QString& nomeEdit);
// The last edit (highest number) holding more than blanks; null when none does.
QLineEdit* UltimoEditPreenchido(const EditsDePesquisa& edits);

// The simple search: only the last filled edit filters its column, by equality or, with
// `contem`, anywhere in the column; with `ativo`, rows whose ATIVO is "S" (checked) or "N"
// (unchecked) only, when something was typed. Without typed text the whole source is listed.
// The restrictions in force apply always.
// `colunas` may begin with "top N" to bring at most N rows. Opens `query`.
void MontaPesquisa(const QString& colunas, const QString& tabela, korv::db::Dataset& query, QCheckBox* ativo,
                   bool contem, const QString& ordem, const QString& campoChave, const EditsDePesquisa& edits,
                   QLabel* mensagem);

// The multi-criteria search: every filled edit filters its column (joined with "and"), then the
// extra filters that have both a column and a value. Opens `query`.
void MontaPesquisaComplexa(const QString& colunas, const QString& tabela, korv::db::Dataset& query,
                           bool contem, const QString& ordem, const FiltrosExtras& filtros,
                           const EditsDePesquisa& edits, QLabel* mensagem);

// With more than one row found: moves to the first row whose column (the one of the last filled
// edit) begins with the typed text, letter case counting; failing that, to the row whose column
// is 0. Nothing happens without typed text.
void PosicionaPesquisa(korv::db::Dataset& query, const EditsDePesquisa& edits, const QString& campoChave);
