#pragma once

// The calculation run of a dispatch note: every pricing step, in its fixed order, over the
// document, so that the screen and a hidden note price alike. The run writes its results with
// the document's rules suspended; a stop leaves the note not calculated with Calcular enabled.

#include <QString>
#include <QVariantList>

class TNotaDespacho;
namespace korv::db {
class Dataset;
}

// The run (installed as TNotaDespacho::ExecutaCalculo). A run that ends with the note marked not
// calculated again (a tariff kind written by the run) starts over, at most kMaxPassadasCalculoND
// times in all; beyond that it stops with a message.
void ExecutaCalculoND(TNotaDespacho& nota);
constexpr int kMaxPassadasCalculoND = 3;

// The run's look-up of the weights the note's documents give (dbo.stored_consiste_info): its
// arguments, its question and its values for note `nd`.
QString ArgumentosConsisteInfoND();
QString SqlConsisteInfoND();
QVariantList ValoresConsisteInfoND(const korv::db::Dataset& nd);

// Closes pending cubage and NF rows of a note being entered or changed, gives a note without
// tariff the default one and, with `totaliza`, totals the NFs and computes the cubage.
void FechaEdicaoGradesND(TNotaDespacho& nota, bool totaliza = true);

// MOD_GENERALIDADE from the only active surcharge set of client group `grupo` that has items;
// nothing is written with none or several.
void BuscaModeloGeneralidadeND(TNotaDespacho& nota, const QString& grupo);

// The taxes of the run, in its order. ISS, for a saved note being changed that did not come
// from a quotation: the rate of the route (the pick-up and delivery places' cities, else the
// sender's and recipient's) on the total freight, added to the total. ICMS, for a CTRC entered
// as ND: the rate, base, fiscal code and decree of the route on the total freight; any other note
// without a house document loses its ICMS fields. The rules and figures are in
// database/dispatch/PRICING.md.
void CalculaIssND(TNotaDespacho& nota);
void CalculaIcmsND(TNotaDespacho& nota);
