#pragma once

// Reading the fields of the ND and of its rows by name, a null field counting as empty or zero;
// shared by the pricing steps.

#include <QString>
#include <QVariantMap>

#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

inline QString TextoCampoND(const korv::db::Dataset& dataset, const char* campo)
{
    const korv::db::Field* field = dataset.findField(QLatin1String(campo));
    return field && !field->isNull() ? field->asString() : QString();
}

inline korv::db::Currency MoedaCampoND(const korv::db::Dataset& dataset, const char* campo)
{
    const korv::db::Field& field = dataset.fieldByName(QLatin1String(campo));
    return field.isNull() ? korv::db::Currency() : field.asCurrency();
}

inline qint64 InteiroCampoND(const korv::db::Dataset& dataset, const char* campo)
{
    const korv::db::Field& field = dataset.fieldByName(QLatin1String(campo));
    return field.isNull() ? 0 : field.asLargeInt();
}

inline bool CampoVazioND(const korv::db::Dataset& dataset, const char* campo)
{
    return dataset.fieldByName(QLatin1String(campo)).isNull();
}

inline void DefineMoedaND(korv::db::Dataset& dataset, const char* campo, korv::db::Currency valor)
{
    dataset.fieldByName(QLatin1String(campo)).setAsCurrency(valor);
}

// The same for a row answered by name (LinhaNomeadaDoCalculoND: lower-case column names), a
// missing column counting as null.
inline bool VazioRespostaND(const QVariantMap& linha, const char* coluna)
{
    return korv::db::isNullValue(linha.value(QLatin1String(coluna)));
}

inline QString TextoRespostaND(const QVariantMap& linha, const char* coluna)
{
    return korv::db::valueToString(linha.value(QLatin1String(coluna)));
}

inline korv::db::Currency MoedaRespostaND(const QVariantMap& linha, const char* coluna)
{
    return korv::db::valueToCurrency(linha.value(QLatin1String(coluna)));
}

inline qint64 InteiroRespostaND(const QVariantMap& linha, const char* coluna)
{
    return korv::db::valueToInteger(linha.value(QLatin1String(coluna)));
}

inline bool LigadoRespostaND(const QVariantMap& linha, const char* coluna)
{
    return korv::db::valueToBoolean(linha.value(QLatin1String(coluna)));
}
