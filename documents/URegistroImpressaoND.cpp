/*
 * Reads the print row of one note into a map keyed by lower-case column name and serves it back as
 * typed values. The typed getters go through the same null test, so an absent column, a null one
 * and an empty record all read as the type's empty value. Callers tell a missing note apart with
 * vazio().
 */
#include "documents/URegistroImpressaoND.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Value.h"

bool RegistroImpressaoND::nulo(const QString& coluna) const
{
    const auto it = m_colunas.constFind(coluna.toLower());
    return it == m_colunas.cend() || korv::db::isNullValue(*it);
}

QString RegistroImpressaoND::texto(const QString& coluna) const
{
    return nulo(coluna) ? QString() : valor(coluna).toString();
}

korv::db::Currency RegistroImpressaoND::quantia(const QString& coluna) const
{
    return nulo(coluna) ? korv::db::Currency() : korv::db::valueToCurrency(valor(coluna));
}

int RegistroImpressaoND::inteiro(const QString& coluna) const
{
    return nulo(coluna) ? 0 : valor(coluna).toInt();
}

QDateTime RegistroImpressaoND::data(const QString& coluna) const
{
    return nulo(coluna) ? QDateTime() : valor(coluna).toDateTime();
}

RegistroImpressaoND LeRegistroImpressaoND(korv::db::Connection& conexao, int grupo, int numero)
{
    RegistroImpressaoND registro;
    korv::db::Dataset consulta(&conexao,
                               QStringLiteral("select v.*, t.* from dbo.view_relatorio_nota_despacho v "
                                              "cross join dbo.textos_impressao_nd(v.cod_grupoempresa, v.numero_nd) t "
                                              "where v.cod_grupoempresa = :grp and v.numero_nd = :nd"));
    consulta.setParamValues({grupo, numero});
    consulta.open();
    if (consulta.isEmpty())
        return registro;
    // The columns of v come before those of t and define() replaces an existing key, so a column
    // of t wins over one of v with the same name.
    for (int coluna = 0; coluna < consulta.fieldCount(); ++coluna)
        registro.define(consulta.field(coluna).name(), consulta.field(coluna).value());
    return registro;
}
