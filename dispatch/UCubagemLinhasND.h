#pragma once

// The cubage rows of a dispatch note (Qry_Cubagem): defaults, checks and provisional weights of a
// row, the box codes, and the cubage recorded beforehand for the note's NFs (warehouse check-in,
// NF-e) with the reservation that holds it for this note until it is saved or abandoned.
// Widget-free: the screen binds its grid to these rules.

#include <QString>

class TNotaDespacho;
namespace korv::db {
class Connection;
class Dataset;
}

// Installs the rules on the note's cubage dataset.
void LigaCubagemLinhasND(TNotaDespacho& nota);

// The note's total weight and volume edits may be typed: it has no cubage rows.
bool TotaisCubagemDigitaveisND(const TNotaDespacho& nota);

// The client group whose boxes the box-code lookup offers: the group of the note's tariff kind.
QString GrupoCaixaCubagemND(const TNotaDespacho& nota);
// The current cubage row is emptied and, when `sigla` names a box of `grupo`, takes its
// dimensions and the weight of one box for the note's tariff kind (air weight and "167", or
// road weight and "300").
void AplicaCaixaCubagemND(TNotaDespacho& nota, const QString& grupo, const QString& sigla);
// The same on the current row of any dataset of the cubage columns (a quotation's rows).
void AplicaCaixaCubagem(korv::db::Dataset& cubagem, korv::db::Connection& conexao, const QString& grupo,
                        const QString& sigla, bool rodoviaria);

// --- Recorded cubage ---------------------------------------------------------------------------
// The note's reservation, opened when first needed; its number.
int ReservaCubagemND(TNotaDespacho& nota);
// The cubage recorded at the warehouse for the current NF row's number, reserved for this note
// and appended to its cubage rows; the number of rows appended.
int ImportaCubagemNotaFiscalND(TNotaDespacho& nota);
// The same for the cubage of the current NF row's NF-e (a 44-character access key).
int ImportaCubagemNFeND(TNotaDespacho& nota);
// After the note is saved: the reserved cubage belongs to it (its group and number).
void ConfirmaReservaCubagemND(TNotaDespacho& nota);
// The note was abandoned: the reserved cubage is free again.
void LiberaReservaCubagemND(TNotaDespacho& nota);
