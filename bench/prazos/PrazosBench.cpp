// Delivery deadlines at a large forwarder's volumes: the recalculation of 1,000,000 staged notes
// (in batches of 100,000, one statement per step of the search over a batch, nothing per note) and
// the test of one note. Runs on the
// Korvelta database the libpq environment names, after bench_dispatch filled it with its
// 2,000,000 notes; on its first run it adds the deadline rules and holidays of
// volume_prazos.sql (300,000 per-city and 100,000 client-general rules, 20,000 general
// deadlines, five years of holidays of every state and city) and keeps them. The notes are
// recalculated inside a transaction that is rolled back: the database keeps what it had.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

#include "FuncaoGlobal/UGlobais.h"
#include "bench/common/VolumeBench.h"
#include "geography/UFerramentasPrazo.h"
#include "platform/db/Connection.h"

using korv::db::Connection;

namespace {

// The deadline rules laid over the dispatch bench's notes, filled once.
void preparaRegras(Connection& conexao)
{
    if (!conexao.queryValue(QStringLiteral("select count(*) >= 2000000 from dbo.nota_despacho")).toBool())
        throw std::runtime_error("run bench_dispatch first: it fills the database with its 2,000,000 notes");
    PreencheVolumes(conexao, QStringLiteral(":/bench/prazos/volume_prazos.sql"));
}

Connection& conexaoBench()
{
    static Connection* conexao = [] {
        auto* nova = new Connection;
        nova->setStatementTimeout(0);
        preparaRegras(*nova);
        return nova;
    }();
    return *conexao;
}

void BM_Recalcula1MilhaoDeNotas(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    double gravadas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conexao.begin();
        PreparaTabelaRecalculoPrazo(conexao);
        conexao.execute(QStringLiteral("insert into auxplanprazo select cod_grupoempresa, numero_nd from "
                                       "dbo.nota_despacho order by data_emissao desc nulls last limit 1000000"));
        conexao.execute(QStringLiteral("analyze auxplanprazo"));
        state.ResumeTiming();
        gravadas = RecalculaPrazosEncenados(conexao);
        state.PauseTiming();
        conexao.rollback();
        state.ResumeTiming();
    }
    state.counters["notas_gravadas"] = gravadas;
}
BENCHMARK(BM_Recalcula1MilhaoDeNotas)->Unit(benchmark::kSecond)->Iterations(1);

void BM_TestaUmaNota(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    const QVariant numero =
        conexao.queryValue(QStringLiteral("select max(numero_nd) from dbo.nota_despacho where cod_grupoempresa = 1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            conexao.queryValue(QStringLiteral("select log_prazo from dbo.stored_testa_prazo_entrega_nd(1, :n, true, '')"),
                               {numero}));
}
BENCHMARK(BM_TestaUmaNota)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UsuarioLogado = QStringLiteral("ADMIN");
    benchmark::Initialize(&argc, argv);
    try {
        conexaoBench();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
