#pragma once

// What the lookup by invoice of goods (NF) asks of the database and decides itself.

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
// The group whose notes always print their values.
constexpr int kGrupoSempreComValores = 18;
// The group whose notes and pick-ups the lookups only show: no note is opened from them.
constexpr int kGrupoSoConsultaND = 88;
