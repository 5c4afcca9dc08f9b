/*
 * Walks the procedure's input parameters and fills each from the row's field of the same name,
 * ignoring a leading @; parameters that are not inputs keep their value.
 */
#include "payables/modelo/UParametrosRegistro.h"

void PreencheRegistro(korv::db::StoredProc& stored, const korv::db::Dataset& linha)
{
    for (korv::db::Param& param : stored.parameters()) {
        if (!param.isInput())
            continue;
        const QString nome = param.name.mid(param.name.startsWith(QLatin1Char('@')) ? 1 : 0);
        const korv::db::Field* campo = linha.findField(nome);
        if (!campo || campo->isNull()) {
            param.value = korv::db::Variant();
        } else if (campo->dataType() == korv::db::FieldType::String) {
            // A length of -1 makes left() return the whole text, so undeclared sizes cut nothing.
            const QString texto = campo->asString().trimmed().left(param.size > 0 ? param.size : -1);
            param.value = texto.isEmpty() ? korv::db::Variant() : korv::db::Variant(texto);
        } else {
            param.value = campo->value();
        }
    }
}
