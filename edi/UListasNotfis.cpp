/*
 * Reads two things from the database for an import: the customer tax numbers, sorted into one list
 * per lista value, and the remark of a pick-up order. Rows with another lista value are left out.
 */
#include "edi/UListasNotfis.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Dataset;

TListasClientesNotfis CarregaListasClientesNotfis(korv::db::Connection& conexao)
{
    TListasClientesNotfis listas;
    Dataset linhas(&conexao, QStringLiteral("select lista, btrim(cnpj) as cnpj from dbo.edi_notfis_lista_cliente"));
    linhas.open();
    for (; !linhas.eof(); linhas.next()) {
        const QString lista = linhas.fieldByName(QStringLiteral("LISTA")).asString();
        const QString cnpj = linhas.fieldByName(QStringLiteral("CNPJ")).asString();
        // This list keeps the whole trimmed number; the three below keep its first eight
        // characters, so "12345678000199" goes in as "12345678" and a lookup has to be cut the
        // same way.
        if (lista == QLatin1String("NOVE_DIGITOS"))
            listas.noveDigitos << cnpj;
        else if (lista == QLatin1String("VALOR_DESLOCADO"))
            listas.valorDeslocado << cnpj.left(8);
        else if (lista == QLatin1String("CUBAGEM"))
            listas.cubagem << cnpj.left(8);
        else if (lista == QLatin1String("CHAVE_ESTENDIDA"))
            listas.chaveEstendida << cnpj.left(8);
    }
    return listas;
}

QString BuscaObservacaoColeta(korv::db::Connection& conexao, int grupoColeta, int numeroColeta)
{
    return conexao
        .queryValue(QStringLiteral("select retorna_observacao from dbo.stored_fk_coleta_observacao(:g, :n)"),
                    {grupoColeta, numeroColeta})
        .toString();
}
