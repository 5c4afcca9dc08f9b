// The warehouse check-in and its neighbours at a forwarder's volumes: a key scanned twice to
// ready (the save and the reload of a pick-up of 500 NFs), a replicated save of those 500 NFs,
// a CT-e found by its number among 1,000,000, and 100 queued labels written to a spool file
// each. Reports the time of each and, as a counter, the requests sent to the database
// ("round_trips"). Runs on the Korvelta database the libpq environment names (PGHOST,
// PGDATABASE ...; built by scripts/dbbuild.sh with its seed). On its first run it fills that
// database with the dispatch bench's volumes and the warehouse's (volume.sql beside this file)
// and keeps them; with --sem_nds it leaves out the dispatch bench's part (its 2,000,000 notes).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "bench/common/ModuloDadosBench.h"
#include "bench/common/VolumeBench.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "pickups/modelo/UConferenciaNotaFiscal.h"
#include "pickups/tela/UEtiquetaVolume.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

constexpr int kColeta = 5999999;

Connection& conexaoBench()
{
    return *ModuloDadosBench().ADODatabase;
}

QString chave(int nf)
{
    return QStringLiteral("4399") + QStringLiteral("%1").arg(nf, 21, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(nf, 9, 10, QLatin1Char('0')) + QStringLiteral("1") +
           QStringLiteral("%1").arg(nf, 9, 10, QLatin1Char('0'));
}

void BM_ChaveLidaDuasVezesAtePronto(benchmark::State& state)
{
    TConferenciaNotaFiscal conferencia(&conexaoBench());
    conferencia.CarregaColeta(1, kColeta);
    int volumes = 1;
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexaoBench().roundTrips();
        conferencia.EntradaNF(chave(250));
        if (conferencia.EntradaNF(chave(250)).acao != TConferenciaNotaFiscal::AcaoEntradaNF::Gravar)
            state.SkipWithError("the second reading did not save");
        EntradaConferencia e = conferencia.EntradaDaLinha();
        e.volumes = QString::number(volumes++ % 5 + 1);
        conferencia.GravaUnica(e, {}, false);
        viagens = double(conexaoBench().roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_ChaveLidaDuasVezesAtePronto)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GravaReplicada500NFs(benchmark::State& state)
{
    TConferenciaNotaFiscal conferencia(&conexaoBench());
    MarcadoresConferencia marcas;
    marcas.volumes = true;
    int volumes = 1;
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conferencia.CarregaColeta(1, kColeta);
        conferencia.SelecionaTodos(true);
        EntradaConferencia e;
        e.volumes = QString::number(volumes++ % 3 + 1);
        state.ResumeTiming();
        const quint64 antes = conexaoBench().roundTrips();
        conferencia.GravaReplicada(e, marcas);
        viagens = double(conexaoBench().roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_GravaReplicada500NFs)->Unit(benchmark::kMillisecond)->Iterations(5);

// The CT-e numbers that belong to a note of the database (volume.sql).
void BM_PesquisaCTePorNumero(benchmark::State& state)
{
    Dataset busca(&conexaoBench(), QStringLiteral("select * from dbo.stored_pesquisa_cte(null, :num, '', '', null)"));
    int numero = 12345;
    for (auto _ : state) {
        busca.close();
        busca.setParamValues({QString::number((numero++ % 900 + 1) * 1000)});
        busca.open();
        if (busca.recordCount() != 1)
            state.SkipWithError("the CT-e was not found");
    }
}
BENCHMARK(BM_PesquisaCTePorNumero)->Unit(benchmark::kMillisecond);

void BM_100EtiquetasParaArquivo(benchmark::State& state)
{
    QTemporaryDir pasta;
    const QString porta = QDir(pasta.path()).filePath(QStringLiteral("etq.txt"));
    for (auto _ : state) {
        state.PauseTiming();
        conexaoBench().execute(QStringLiteral(
            "insert into dbo.etiqueta_volume_fila (login, cod_grupoempresa, numero_nd, nr_vol) "
            "select 'BENCHFILA', n.cod_grupoempresa, n.numero_nd, v from generate_series(1, 100) v "
            "cross join (select cod_grupoempresa, numero_nd from dbo.nota_despacho order by 1, 2 limit 1) n"));
        state.ResumeTiming();
        Dataset fila(&conexaoBench(), QStringLiteral("select * from dbo.getnotadespachoetiqueta('BENCHFILA')"));
        fila.open();
        if (ImprimeFilaEtiquetas(fila, porta).size() != 100)
            state.SkipWithError("not every label was written");
    }
}
BENCHMARK(BM_100EtiquetasParaArquivo)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool semNds = std::find(argv + 1, argv + argc, std::string_view("--sem_nds")) != argv + argc;
    benchmark::Initialize(&argc, argv);
    try {
        Connection conexao;
        if (!semNds)
            PreencheVolumes(conexao, QStringLiteral(":/bench/dispatch/volume.sql"));
        PreencheVolumes(conexao, QStringLiteral(":/bench/warehouse/volume.sql"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot fill the database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
