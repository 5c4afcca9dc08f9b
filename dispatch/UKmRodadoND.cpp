/*
 * Fills the kilometres of a note and lets them rule out its redispatch. The exit of the edit hands
 * over to the exclusion rule, which reads the stored field and not the text of the edit.
 */
#include "dispatch/UKmRodadoND.h"

#include "dispatch/UCamposND.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UNotaDespacho.h"

void KmRodadoND(TNotaDespacho& nota)
{
    if (!nota.EmEdicao())
        return;
    // Calculated before the suspension object exists; that object lives until the function
    // returns, so it spans the write.
    const int km = CalculaKmND(nota);
    TNotaDespacho::RegrasSuspensas suspensas(nota);
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(km);
}

std::optional<bool> SaidaKmRodadoND(TNotaDespacho& nota, const QString& texto)
{
    if (!nota.EmEdicao())
        return std::nullopt;
    korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    if (texto.trimmed().isEmpty()) {
        nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(0);
        return std::nullopt;
    }
    if (nota.FaturistaDoPagador)
        nota.KmInformadoND = int(InteiroCampoND(nd, "KMRODADO_VALOR"));
    return AtualizaRedespachoKmND(nota);
}

bool AtualizaRedespachoKmND(TNotaDespacho& nota)
{
    korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    // With 120 stored, redispatch becomes 0 and "N" and the answer is false, locked or not.
    const bool temKm = nd.isActive() && !nd.isEmpty() && InteiroCampoND(nd, "KMRODADO_VALOR") > 0;
    if (nota.EmEdicao() && temKm) {
        nd.fieldByName(QStringLiteral("REDESPACHO_VALOR")).setAsInteger(0);
        nd.fieldByName(QStringLiteral("REDESPACHO_CALC")).setAsString(QStringLiteral("N"));
    }
    return !nota.Contexto().Travas.redespachoTravado && !temKm;
}
