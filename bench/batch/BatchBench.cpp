// The selection of the batch screen of dispatch notes at a large forwarder's volumes: a list of
// 15,000 NDs stored as the batch's key rows and selected by the key query, and a period of
// 15,000 NDs selected by its filters. Reports the time and, as a counter, the requests sent to the
// database ("round_trips"; the rows stored and the query are two).
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...), filled on
// its first run with the dispatch bench's volumes (bench/dispatch/volume.sql: 2,000,000 notes).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <string_view>

#include "bench/common/VolumeBench.h"
#include "documents/ULoteND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

Connection& conexaoLote()
{
    static Connection conexao;
    return conexao;
}

int abreChaves(const SelecaoLote& s)
{
    Dataset chaves;
    chaves.setConnection(&conexaoLote());
    chaves.setSql(s.chaves);
    chaves.setParamValues(s.valores);
    chaves.open();
    return chaves.recordCount();
}

void BM_ListaDe15000NDs(benchmark::State& state)
{
    Dataset nds;
    nds.setConnection(&conexaoLote());
    nds.setSql(QStringLiteral("select cod_grupoempresa, numero_nd from dbo.nota_despacho where status <> 'C'"
                              " order by data_emissao desc limit 15000"));
    nds.open();
    QStringList lista;
    for (nds.first(); !nds.eof(); nds.next())
        lista << QStringLiteral("%1 - %2").arg(nds.field(0).asInteger()).arg(nds.field(1).asInteger());
    int linhas = 0;
    double viagens = 0;
    for (auto _ : state) {
        LoteChavesND lote(conexaoLote());
        const quint64 antes = conexaoLote().roundTrips();
        linhas = abreChaves(MontaSelecaoNDLote(lote, {.acao = QStringLiteral("Imprimir"), .lista = lista}));
        viagens = double(conexaoLote().roundTrips() - antes);
    }
    state.counters["nds"] = linhas;
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_ListaDe15000NDs)->Unit(benchmark::kMillisecond);

void BM_PeriodoDe15000NDs(benchmark::State& state)
{
    // The newest days that hold 15,000 NDs.
    const QDate ate = conexaoLote().queryValue(QStringLiteral("select max(data_emissao)::date from dbo.nota_despacho")).toDate();
    const QDate de = conexaoLote()
                         .queryValue(QStringLiteral("select min(d)::date from (select data_emissao as d from dbo.nota_despacho"
                                                    " order by data_emissao desc limit 15000) s"))
                         .toDate();
    int linhas = 0;
    for (auto _ : state) {
        LoteChavesND lote(conexaoLote());
        linhas = abreChaves(MontaSelecaoNDLote(lote, {.acao = QStringLiteral("Imprimir"), .de = de, .ate = ate}));
    }
    state.counters["nds"] = linhas;
}
BENCHMARK(BM_PeriodoDe15000NDs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool soSementeDemo = std::find(argv + 1, argv + argc, std::string_view("--demo_seed")) != argv + argc;
    benchmark::Initialize(&argc, argv);
    try {
        if (!soSementeDemo)
            PreencheVolumes(conexaoLote(), QStringLiteral(":/bench/dispatch/volume.sql"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot fill the database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
