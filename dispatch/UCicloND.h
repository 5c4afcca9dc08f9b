#pragma once

// The lifecycle actions of a dispatch note (ND) besides saving: a new note, opening a saved one
// for change, the reversal (cancellation) of a saved note, dropping the pending change, and the
// release of a payer in default. Which statuses and sectors may change or reverse a note is
// decided here; the screen only shows the outcome.

#include <QDate>
#include <QString>

class TNotaDespacho;

// Why an action is refused: the message and its icon (MB_ICON...); empty when allowed.
struct RecusaCicloND {
    QString mensagem;
    int icone = 0;
    bool recusada() const { return !mensagem.isEmpty(); }
};

// Starts a new ND (the screen's Incluir button then asks for its payer).
void IncluiND(TNotaDespacho& nota);

// Why the loaded ND may not be opened for change (status, invoice, courtesy, sector).
RecusaCicloND RecusaAlteracaoND(TNotaDespacho& nota);
// Why the loaded ND may no longer change because of its authorised CT-e (empty: it may).
QString NDHomologadaND(TNotaDespacho& nota);
// What opening the loaded ND for change does to its CT-e and the notices it gives (a pending
// CT-e request withdrawn, its authorised CT-e).
QStringList MensagensAlteracaoND(TNotaDespacho& nota);
// Opens the loaded ND for change; false (after the message) when refused.
bool AlteraNDCiclo(TNotaDespacho& nota);

// Why the loaded ND may not be reversed.
RecusaCicloND RecusaEstornoND(const TNotaDespacho& nota);
// Reverses the loaded ND: confirmation, reason, authorisation, then the note is stored with
// status "C". False when refused or not confirmed; a note whose reason or authorisation is
// missing stays in edit state until it is cancelled.
bool EstornaND(TNotaDespacho& nota);

// The issue date typed for a new ND ("dd/mm/yyyy hh:mm"): refused when empty or not a date, and,
// unless the user's sector begins with "D" or "F", when after `hoje` or more than 30 days before
// it; otherwise DATA_EMISSAO takes it.
RecusaCicloND DefineDataEmissaoND(TNotaDespacho& nota, const QString& texto, const QDate& hoje);

// Empties what a new ND inherited from the last one saved (payer, parties, pick-up, packing).
void LimpaNovaND(TNotaDespacho& nota);

// The company group of a new ND, chosen in the lookup or typed: its code and sigla go into the
// note, and a group with a series of its own leaves the number to the save. False (nothing
// written) for a group that does not exist or a note that is not being inserted.
bool DefineGrupoNovaND(TNotaDespacho& nota, int codigo);

// Drops the pending insert or change and reopens the stored note's rows.
void CancelaNDCiclo(TNotaDespacho& nota);

// Releases the payer in default: the authorisation is recorded in the note (the alert mail goes
// out when the note is saved). Not authorised: the pending change is dropped. Answers whether
// it was authorised.
bool LiberaInadimplenteND(TNotaDespacho& nota);
