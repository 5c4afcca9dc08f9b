#pragma once

// What the lookup by invoice of goods (NF) asks of the database and decides itself, and the
// company-group settings its print and its opening of notes follow (the note screen's print
// and the pick-up's notes lookup follow them too).

#include <QString>
#include <QVariant>

// The search: parameters NF number, value, payer, sender, "contains" (1 or 0).
QString SqlPesquisaNotaFiscal();
// The typed value with "," as the decimal point; null when empty (or not a number).
QVariant ValorNotaFiscalDigitado(const QString& texto);
// The CT-e number inside its 44-digit access key (positions 26 to 34).
QString NumeroCTeDaChave(const QString& chave);
// The text of an ND status letter (empty for none).
QString TextoStatusNotaFiscalND(const QString& status);
// Whether the group's notes always print their values (setting VALOR_SEMPRE of the groups'
// printing).
bool GrupoSempreComValores(int grupo);
// Whether the group's notes and pick-ups the lookups only show, no note being opened from them
// (setting SO_CONSULTA_ND).
bool GrupoSoConsultaND(int grupo);
