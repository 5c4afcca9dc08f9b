#pragma once

// The kilometre run of a dispatch note on its values page: the "Km Rod" button, the exit of the
// kilometre edit and the rule that a distance charge and a redispatch charge exclude each other.

#include <QString>
#include <optional>

class TNotaDespacho;

// "Km Rod": while the note is entered or changed, KMRODADO_VALOR takes the distance of the note
// (CalculaKmND: a billing clerk of the payer gets back the kilometres typed). Neither the
// exclusion rule nor the calculated state is touched; in any other state nothing happens.
void KmRodadoND(TNotaDespacho& nota);

// Leaving the kilometre edit holding `texto`, while the note is entered or changed: an empty
// edit stores 0 and nothing else happens (nullopt); otherwise a billing clerk's value is kept as
// the typed kilometres and the exclusion rule runs (its answer). Nullopt in any other state.
std::optional<bool> SaidaKmRodadoND(TNotaDespacho& nota, const QString& texto);

// The exclusion rule: the redispatch box and value are usable (the answer) only when the payer's
// redispatch lock leaves them free and the note has no kilometres; while the note is entered or
// changed with kilometres, its redispatch is switched off with value 0.
bool AtualizaRedespachoKmND(TNotaDespacho& nota);
