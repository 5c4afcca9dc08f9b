// "Tabelas do RP" on the dispatch bench's volumes (2,000,000 dispatch notes in 3,000 client
// groups) with 50,000 pick-up and delivery cost rows in the newest validity. Measures the screen
// opened with its lists, one cost row added through the screen (the call and the added row read
// into the list) and the tax period of one month (about 40,000 of the notes) calculated for every client group.
// Reports the time of each and the requests sent ("round_trips"). Runs on the Korvelta database
// the libpq environment names, filled by the dispatch bench's volume file first; the cost rows
// are added once and kept. The added rows are deleted and the tax period rolled back outside the
// measure. With --demo_seed it runs on the database as it is (the demo seed and the cost rows).
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "management/telas/UListaVigenciaRP.h"
#include "management/telas/UManutencaoRP.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DialogHost.h"

using korv::db::Connection;

namespace {

constexpr int kCustos = 50000;
const QString kUsuarioBench = QStringLiteral("BENCHRP");

void preencheCustos(Connection& c)
{
    c.setStatementTimeout(0);
    if (c.queryValue(QStringLiteral("select count(*) from dbo.custo_coleta_entrega where usuario = :u"), {kUsuarioBench})
            .toLongLong() >= kCustos)
        return;
    std::fprintf(stderr, "bench_tabelas_rp: adding %d pick-up and delivery costs (once)...\n", kCustos);
    c.executeScript(QStringLiteral(
        "delete from dbo.custo_coleta_entrega_vigencia v where exists "
        "  (select 1 from dbo.custo_coleta_entrega c where c.id_vigencia = v.id_vigencia and c.usuario = '%2');"
        "with vigencia as (insert into dbo.custo_coleta_entrega_vigencia (dt_vigencia) values ('2026-12-01') "
        "                  returning id_vigencia), "
        "     siglas as (select sigla, row_number() over (order by sigla) - 1 as k, count(*) over () as n "
        "                  from dbo.siglaaerea) "
        "insert into dbo.custo_coleta_entrega (sig_aerea, data_inclusao, ate_5, de_6_a_10, maior_10, excedente, "
        "  fiorino, van, toco, truck, usuario, id_vigencia) "
        "select s.sigla, timestamp '2026-12-01 08:00' + i * interval '1 second', 10 + i % 7, 12, 15, 0.5, 80, 120, "
        "  200, 300, '%2', v.id_vigencia "
        "  from generate_series(0, %1 - 1) i join siglas s on s.k = i % s.n cross join vigencia v;"
        "analyze dbo.custo_coleta_entrega;")
                        .arg(kCustos)
                        .arg(kUsuarioBench));
}

Connection& conexaoBench()
{
    Connection& c = ConexaoLogadaBench();
    static const bool preenchida = (preencheCustos(c), true);
    (void)preenchida;
    return c;
}

// The screen built and its lists opened (the validities, the newest one's costs, the rule,
// user and column lists).
void BM_AbreTabelasRP(benchmark::State& state)
{
    Connection& c = conexaoBench();
    int custos = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        TFManutencaoRP tela;
        custos = tela.ColetaEntrega->QryDetalhe->recordCount();
    });
    ConfereBench(state, custos >= kCustos, "the newest validity does not list the bench's costs");
    state.counters["custos_listados"] = double(custos);
}
BENCHMARK(BM_AbreTabelasRP)->Unit(benchmark::kMillisecond);

// One cost row added by "+" on "Custo Coleta / Entrega": the record procedure and the added row
// read into the costs list.
void BM_IncluiCustoColetaEntrega(benchmark::State& state)
{
    Connection& c = conexaoBench();
    korv::ui::ScopedDialogHook hook;
    TFManutencaoRP tela;
    tela.EdtSiglaAerea->setText(QStringLiteral("GRU"));
    for (QLineEdit* e : {tela.EdtAte5Kg, tela.EdtDe6a10Kg, tela.EdtMaisde10kg, tela.EdtExcedente, tela.EdtFiorino,
                         tela.EdtVan, tela.EdtToco, tela.EdtTruck})
        e->setText(QStringLiteral("10"));
    const auto antes = tela.ColetaEntrega->QryDetalhe->recordCount();
    MedeViagens(state, c, [&](benchmark::State&) { tela.btnInsCliDocClick(); });
    const auto depois = tela.ColetaEntrega->QryDetalhe->recordCount();
    c.execute(QStringLiteral("delete from dbo.custo_coleta_entrega where usuario is distinct from :u and "
                             "id_vigencia = :v"),
              {kUsuarioBench, tela.ColetaEntrega->idVigencia()});
    ConfereBench(state, depois > antes && hook.messages().isEmpty(), "the cost row was not added");
}
BENCHMARK(BM_IncluiCustoColetaEntrega)->Unit(benchmark::kMillisecond);

// The tax period of March 2024 (about 40,000 of the 2,000,000 notes) for every client group,
// rolled back.
void BM_PeriodoImpostoDoMes(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    double grupos = 0;
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        korv::db::Transaction transacao(c);
        const quint64 antes = c.roundTrips();
        state.ResumeTiming();
        c.execute(QStringLiteral(
            "select dbo.stored_atualiza_custo_imposto_grupo_cliente('01/03/2024', '31/03/2024', 'ADMIN')"));
        state.PauseTiming();
        viagens = double(c.roundTrips() - antes);
        grupos = c.queryValue(QStringLiteral(
                          "select count(*) from dbo.custo_imposto_grupo_cliente g join dbo.custo_imposto_periodo p "
                          "on p.seq = g.seq_periodo where p.periodo_inicio = '2024-03-01' and g.total > 0"))
                     .toDouble();
        transacao.rollback();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
    state.counters["grupos_com_frete"] = grupos;
    state.counters["notas_do_mes"] =
        c.queryValue(QStringLiteral("select count(*) from dbo.nota_despacho where data_emissao >= '2024-03-01' and "
                                    "data_emissao < '2024-04-01'"))
            .toDouble();
}
BENCHMARK(BM_PeriodoImpostoDoMes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    const bool soSementeDemo = std::find(argv + 1, argv + argc, std::string_view("--demo_seed")) != argv + argc;
    return RodaBenchComVolumes(argc, argv,
                               soSementeDemo ? QStringList() : QStringList{QStringLiteral(":/bench/dispatch/volume.sql")});
}
