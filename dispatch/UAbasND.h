#pragma once

// Leaving the first page of a dispatch note being entered or changed: the payer's tariff is
// refreshed, both sides get a capital/interior letter, the payer's debts are looked at and the
// header and the parties must be complete; a gap sends the user back to the first page and ends
// the action that changed the page (also a calculation run that asked for the same checks).

#include <QString>
#include <functional>

class TNotaDespacho;

// What the page change asks of the screen showing the ND; every member may stay empty (a hidden
// ND).
struct TelaAbasND {
    // The issue date as the screen's edit shows it; empty: DATA_EMISSAO of the ND.
    std::function<QString()> textoDataEmissao;
    // The payer owes overdue instalments: the defaulting-payer panel comes up and waits for
    // "Liberar" or "Cancelar"; the checks go on.
    std::function<void()> mostraInadimplente;
    // A gap on the first page: the first page is shown again.
    std::function<void()> voltaPrimeiraAba;
    // The screen's own page-change handler (checks and the loading of the page shown).
    std::function<void()> trocaAba;
    // The screen's payer-tariff resolution; empty: the document's.
    std::function<void()> defineTarifaPagador;
};

enum class LacunaPrimeiraPaginaND { Nenhuma, Cabecalho, Remetente, Destinatario, Terceiro };

// The tax id of the party that pays (CIF_FOB "C" sender, "F" recipient, "T" third party),
// trimmed; empty when no payer is chosen.
QString CnpjPagadorPrimeiraPaginaND(const TNotaDespacho& documento);
// The first gap of the header and the parties, in the order header, sender, recipient, third
// party. An issue-date text that is not a date ("dd/mm/yyyy hh:mm") is a gap of the header.
LacunaPrimeiraPaginaND PrimeiraLacunaND(const TNotaDespacho& documento, const QString& textoDataEmissao);
QString MensagemLacunaND(LacunaPrimeiraPaginaND lacuna);
// Whether the payer owes overdue instalments, as the database answers it.
bool PagadorDevedorND(TNotaDespacho& documento, const QString& cnpj);

// The first-page checks. Without a payer, or with a payer whose tax id is empty, nothing is
// checked. While VerificaInadimplencia is "S" a debtor payer brings up the defaulting-payer
// panel. A gap shows its warning, shows the first page again and ends the calling action
// silently (korv::db::Abort).
void ValidaPrimeiraPaginaND(TNotaDespacho& documento);
// What leaving a page does to an ND being entered or changed: the payer's tariff, the two
// locations, the first-page checks, the payer's tariff resolved again, and for a new ND paid by
// the sender the tariff kind of the linked pick-up kept as the next default.
void ConfirmaPrimeiraPaginaND(TNotaDespacho& documento);

// Runs the re-reads of a change of tab (`releitura`: the payer's tariff, the places) on a note
// being edited. A calculated note whose re-read writes back the same pricing inputs keeps its
// calculation: the totals and charges the re-read zeroed come back; a changed input leaves it
// to be calculated again.
void MantemCalculoNaReleituraND(TNotaDespacho& documento, const std::function<void()>& releitura);
// The page change as the calculation run asks for it: the screen's handler when a screen shows
// the ND, else the checks of an ND being entered or changed.
void TrocaAbaND(TNotaDespacho& documento);
