#include "documents/UColetaND.h"

#include "platform/db/Connection.h"

QString SqlCabecalhoColetaND(bool contem)
{
    // The groups are few: the typed text picks them from the group register, so the pick-ups are
    // read by their key.
    const QString grupo = contem ? QStringLiteral("g.codigo::text like '%' || f.grupo || '%'")
                                 : QStringLiteral("g.codigo::text = f.grupo");
    return QStringLiteral("with f as (select btrim(cast(:grupo as text)) as grupo, btrim(cast(:coleta as text)) as coleta) "
                          "select v.* from f, dbo.view_pesquisa_coleta_nd v "
                          "where v.cod_grupoempresa in (select g.codigo from dbo.grupoempresa g where f.grupo <> '' and %1) "
                          "and (f.coleta = '' or v.numero_coleta::text = f.coleta) "
                          "order by v.numero_coleta limit 1000")
        .arg(grupo);
}

QString SqlNotasColetaND()
{
    // The pick-up's document count rides on every row: one request lists the notes and counts.
    return QStringLiteral("select n.*, (select d.qtde from dbo.getqtdedoc_coleta(:grupo2, :coleta2) d) as \"QTDE\" "
                          "from dbo.stored_view_pesquisa_coleta_nd_comp(:grupo, :coleta) n");
}

void CalculaNDPreemitida(korv::db::Connection& conexao, int grupo, int nd, const QString& usuario, int grupoUsuario)
{
    conexao.execute(QStringLiteral("select dbo.stored_calcula_nd_preemitida(:g, :n, :u, :gu)"),
                    {grupo, nd, usuario, grupoUsuario});
}

bool NDEntraNoLoteCTe(int grupo, qint64 conferidos, qint64 volumes, const QList<int>& gruposExcluidos)
{
    return conferidos > 0 && conferidos == volumes && !gruposExcluidos.contains(grupo);
}
