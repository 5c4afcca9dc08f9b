#pragma once

// The NF rows of a dispatch note (Qry_NotaFiscal): defaults and checks of a row, what happens
// when the user leaves a column, the repeated-NF check with its justification, and what the
// rows lock on the note. Widget-free: the screen binds its grid to these rules.

#include <QString>

class TNotaDespacho;

// Installs the rules on the note's NF dataset (defaults of a new row, the check before a row
// is posted, the invalidation when rows are edited).
void LigaNotasFiscaisND(TNotaDespacho& nota);

// The user left the column of field `campo` of the current NF row: the date carried to the next
// rows, the payer's series, the repeated-NF check and, on a new note, the cubage recorded for the
// NF or its NF-e.
void SaidaColunaNotaFiscalND(TNotaDespacho& nota, const QString& campo);

// Does the NF of the current row already stand in another ND of the same sender? Warns (in quiet
// mode the warning goes to UltimaMensagemSilenciada) and, with `pedeJustificativa`, opens the
// justification. An NF in no ND but checked in at the warehouse fills the row's date, value and
// series and brings its cubage. A row without number or with a note is not looked up.
void VerificaNotaFiscalRepetidaND(TNotaDespacho& nota, bool pedeJustificativa);

// The justification typed in the dialog for the current NF row. While the row is being edited
// it goes into NOTAS: false (the dialog stays open, the user was told) when it is blank.
bool JustificaNotaFiscalRepetidaND(TNotaDespacho& nota, const QString& justificativa);
// The justification dialog may close: the current NF row has a note.
bool JustificativaNotaFiscalCompletaND(const TNotaDespacho& nota);

// The note's total goods value may be typed: it has no NF rows.
bool ValorTotalNotasDigitavelND(const TNotaDespacho& nota);
// The additional information of the current row's NF-e (empty without an access key).
QString InformacaoNFeND(TNotaDespacho& nota);
