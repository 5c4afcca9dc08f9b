/*
 * Looks up and stores the links between pick-ups and dispatch-note numbers. The lookups answer
 * questions about existing rows, while the two save methods call stored procedures and turn a
 * database refusal into text through RecusaVinculoColetaND. An empty text means success, and a
 * lost connection is thrown on to the caller instead of being reported as a refusal.
 */
#include "documents/UColetaXNotaDespacho.h"

#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

bool ColetaExisteEmAlgumGrupo(korv::db::Connection& conexao, int coleta)
{
    return conexao
        .queryValue(QStringLiteral("select exists (select 1 from dbo.coleta where numero_coleta = :c)"), {coleta})
        .toBool();
}

std::optional<QDateTime> RealizacaoColeta(korv::db::Connection& conexao, int grupo, int coleta)
{
    korv::db::Dataset q(&conexao, QStringLiteral("select data_hora_realizada from dbo.coleta "
                                                 "where cod_grupoempresa = :g and numero_coleta = :c"));
    q.setParamValues({grupo, coleta});
    q.open();
    // Three answers must stay apart: no row gives nullopt, a row with a null date gives an invalid
    // QDateTime, and a realised pick-up gives its date. Testing only has_value() therefore proves
    // that the pick-up exists, not that it was realised.
    if (q.eof())
        return std::nullopt;
    return q.field(0).isNull() ? QDateTime() : q.field(0).asDateTime();
}

std::optional<VinculoColetaND> PrimeiroVinculoColeta(korv::db::Connection& conexao, int grupo, int coleta)
{
    // The earliest link by dt_hora wins; the note's group and number break ties, so links stored
    // at the same moment still give a repeatable answer.
    korv::db::Dataset q(&conexao, QStringLiteral("select cod_grupoempresa_nd, numero_nd, observacao "
                                                 "from dbo.coleta_nota_despacho "
                                                 "where cod_grupoempresa_col = :g and numero_coleta = :c "
                                                 "order by dt_hora, cod_grupoempresa_nd, numero_nd limit 1"));
    q.setParamValues({grupo, coleta});
    q.open();
    if (q.eof())
        return std::nullopt;
    return VinculoColetaND{grupo, coleta, q.field(0).asInteger(), q.field(1).asInteger(),
                           q.field(2).isNull() ? QString() : q.field(2).asString()};
}

// All four key parts must match; the observation is not compared.
bool VinculoColetaNDExiste(korv::db::Connection& conexao, const VinculoColetaND& v)
{
    return conexao
        .queryValue(QStringLiteral("select exists (select 1 from dbo.coleta_nota_despacho "
                                   "where cod_grupoempresa_col = :gc and numero_coleta = :c "
                                   "and cod_grupoempresa_nd = :gn and numero_nd = :n)"),
                    {v.grupoColeta, v.coleta, v.grupoND, v.nd})
        .toBool();
}

bool NDCadastradaEmAlgumGrupo(korv::db::Connection& conexao, int nd)
{
    return conexao.queryValue(QStringLiteral("select exists (select 1 from dbo.nota_despacho where numero_nd = :n)"), {nd})
        .toBool();
}

QString RecusaVinculoColetaND(const std::exception& erro)
{
    // Only a DbError carries an SQL state. Any other exception falls through to its what() text,
    // read as UTF-8.
    if (const auto* db = dynamic_cast<const korv::db::DbError*>(&erro)) {
        // 23505 is PostgreSQL's unique_violation, here a link that is already stored.
        if (db->sqlState() == QLatin1String("23505"))
            return QStringLiteral("Não é possível inserir valores duplicados ! ");
        return db->userMessage();
    }
    return QString::fromUtf8(erro.what());
}

// One statement stores the whole list, so a refused number leaves none of the others behind.
QString GravaVinculosColetaND(korv::db::Connection& conexao, int grupoColeta, int coleta, int grupoND,
                              const QList<int>& nds, const QString& usuario, const QString& observacao)
{
    // The numbers become a PostgreSQL array literal: 101 and 102 give "{101,102}". An empty list
    // gives "{}", which unnest turns into no rows, so nothing is stored and the result is still
    // the empty success text.
    QStringList lista;
    for (int nd : nds)
        lista.append(QString::number(nd));
    try {
        // The procedure runs once for each unnested number, as the argument of count(), which
        // folds the calls into a single row. The count itself is not used; a failure arrives as an
        // exception.
        conexao.queryValue(QStringLiteral("select count(dbo.stored_coletaxnotadespacho(:gc, :gn, :c, l.nd, null, :u, :o)) "
                                          "from unnest(cast(:nds as integer[])) as l(nd)"),
                           {grupoColeta, grupoND, coleta, usuario, observacao,
                            QStringLiteral("{") + lista.join(u',') + QStringLiteral("}")});
    } catch (const korv::db::DbError& erro) {
        // A dropped connection says nothing about the link itself, so it must not be shown as a
        // refusal of the data.
        if (erro.isConnectionLost())
            throw;
        return RecusaVinculoColetaND(erro);
    }
    return {};
}

QString AlteraVinculoColetaND(korv::db::Connection& conexao, const VinculoColetaND& antigo,
                              const VinculoColetaND& novo, const QString& usuario)
{
    try {
        // The old key goes as pick-up group, pick-up, note group, note, but the new one as both
        // groups first and then both numbers. All eight are plain integers, so a swapped pair
        // would compile and change the wrong link.
        conexao.queryValue(QStringLiteral("select dbo.altera_coletaxnotadespacho(:agc, :ac, :agn, :an, :gc, :gn, :c, :n, :u, :o)"),
                           {antigo.grupoColeta, antigo.coleta, antigo.grupoND, antigo.nd, novo.grupoColeta,
                            novo.grupoND, novo.coleta, novo.nd, usuario, novo.observacao});
    } catch (const korv::db::DbError& erro) {
        if (erro.isConnectionLost())
            throw;
        return RecusaVinculoColetaND(erro);
    }
    return {};
}
