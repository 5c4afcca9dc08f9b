/*
 * Gathers waybill numbers in one ordered list and turns that list into a print request. Numbers
 * enter singly, where a repeated text is refused, or by a period query, which appends every row it
 * finds; positions can be taken out again. relatorio changes nothing: it packs the list and the
 * filter values into a PedidoRelatorio for the caller to run.
 */
#include "airwaybills/modelo/URelacaoCargaTG30.h"

#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/TextArray.h"

namespace {

// A null result switches the airport condition off in SQL: "TODAS" or blanks give null, " GRU "
// gives "GRU".
QVariant escolha(const QString& sigla)
{
    const QString s = sigla.trimmed();
    return s.isEmpty() || s == QLatin1String("TODAS") ? QVariant() : QVariant(s);
}

}  // namespace

void TListaRelacaoCarga::adiciona(const QString& awb)
{
    if (!m_awbs.contains(awb))
        m_awbs << awb;
}

int TListaRelacaoCarga::adicionaPeriodo(korv::db::Connection& conexao, const FiltroRelacaoCarga& filtro)
{
    // The search ends at 23:59 of the last day (the report's data reach 23:59:59.997).
    korv::db::Dataset periodo(&conexao, QStringLiteral(
        "select awb from dbo.awb where data_awb >= :inicio and data_awb <= :fim and sig_transportadora = :transp "
        "and coalesce(status, '') <> 'C' and (cast(:origem as varchar) is null or sig_origem = :origem2) "
        "and (cast(:destino as varchar) is null or sig_destino = :destino2) "
        "and (not :nao_retirados or data_chegada is null) and (not :sem_voo or voo is null) order by data_awb, awb"));
    // Each choice is bound twice, once for the null test and once for the comparison, so the
    // values must stay in the order of the placeholders.
    const QVariant origem = escolha(filtro.origem);
    const QVariant destino = escolha(filtro.destino);
    periodo.setParamValues({QDateTime(filtro.inicio, QTime(0, 0)), QDateTime(filtro.fim, QTime(23, 59)),
                            filtro.transportadora.trimmed().toUpper(), origem, origem, destino, destino,
                            filtro.naoRetirados, filtro.semVoo});
    periodo.open();
    int achados = 0;
    for (; !periodo.eof(); periodo.next(), ++achados)
        m_awbs << periodo.field(0).asString();
    return achados;
}

void TListaRelacaoCarga::remove(QList<int> posicoes)
{
    // Highest position first, since each removal shifts what follows: 1 and 3 of A, B, C, D take
    // out D, then B, and leave A, C.
    std::sort(posicoes.begin(), posicoes.end(), std::greater<>());
    for (const int i : posicoes)
        if (i >= 0 && i < m_awbs.size())
            m_awbs.removeAt(i);
}

PedidoRelatorio TListaRelacaoCarga::relatorio(const FiltroRelacaoCarga& filtro, bool valorDeclarado,
                                              const QString& preparado) const
{
    // The dates go out together or not at all; one valid date alone leaves both parameters null.
    const bool periodo = filtro.periodo();
    return {.relatorio = valorDeclarado ? QStringLiteral("Relacao_Cargav") : QStringLiteral("Relacao_Carga"),
            .parametros = {{QStringLiteral("dt_ini"), periodo ? QVariant(filtro.inicio) : QVariant()},
                           {QStringLiteral("dt_fim"), periodo ? QVariant(filtro.fim) : QVariant()},
                           {QStringLiteral("nao_retirados"), filtro.naoRetirados ? QStringLiteral("true") : QStringLiteral("false")},
                           {QStringLiteral("sem_voo"), filtro.semVoo ? QStringLiteral("true") : QStringLiteral("false")},
                           {QStringLiteral("sig_transportadora"), filtro.transportadora.trimmed().toUpper()},
                           {QStringLiteral("awbs"), korv::db::textArray(m_awbs)}},
            .formulas = {QStringLiteral("PREPARADO=") + preparado.left(10)},
            .saida = SaidaRelatorio::Impressora,
            .copias = 3};
}

// Any answer other than "NÃO" counts as existing.
bool AwbExiste(korv::db::Connection& conexao, const QString& awb, const QString& transportadora)
{
    return conexao.queryValue(QStringLiteral("select retorna from dbo.stored_fk_awb(:awb, :transp)"), {awb, transportadora})
               .toString() != QStringLiteral("NÃO");
}
