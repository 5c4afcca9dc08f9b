#pragma once

// The rules of a contracted driver's pay that its screens apply before asking the database
// (which checks them again): the status word, what each status allows, and the table's maximum
// of a manual item's unit value.

#include <QString>

#include "platform/db/Currency.h"

namespace pagamento_agregado {

// "LIBERADO", "RECALCULADO", "HOMOLOGADO", "PAGO", "CANCELADO", "BANIDO"; empty for another letter.
QString DescricaoStatus(const QString& status);

// The refusal of each action for a pay of that status; empty when the action is allowed.
QString RecusaAlteracao(const QString& status);   // putting the pay in edit state
QString RecusaItens(const QString& status);       // adding or removing an item
QString RecusaHomologacao(const QString& status);
QString RecusaRecalculo(const QString& status);

// A manual item's unit value is accepted up to the table's maximum; a maximum of 0 and drivers
// of kind "T" (TERCEIRO) have no limit.
bool ValorUnitarioAceito(korv::db::Currency valor, korv::db::Currency maximo, const QString& tipoMotorista);
QString MensagemValorMaximo(korv::db::Currency valor, korv::db::Currency maximo);

// The pay's manifest: this system's when the system is 1, else the VEV WEB system's.
inline bool RomaneioDesteSistema(int idSistema) { return idSistema == 1; }

}  // namespace pagamento_agregado
