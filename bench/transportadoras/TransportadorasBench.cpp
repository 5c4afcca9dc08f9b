// The road and redispatch carriers' tariffs at a large forwarder's volumes
// (volume_transportadoras.sql: 500 carriers, 5,000 tariff codes, 2,000,000 city pairs, 500,000
// weight bands; the carrier YAA's code 1 covers 20,000 pairs). Measures what the clerk waits for
// on "Tarifário de Transportadoras Diversas": the city-pair tab of the big code loaded on the real
// screen, a move to another pair (its surcharges refreshed), and a pair sheet of 50,000 rows read
// by the sheet reader and imported in one transaction (rolled back outside the measure, so every
// run finds the same rows). Reports the time of each and, as a counter, the requests sent to the
// database ("round_trips"). Runs on the Korvelta database the libpq environment names (PGHOST,
// PGDATABASE ...; built by scripts/dbbuild.sh with its seed); on its first run it fills the
// volumes and keeps them.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "parties/UCadTransportadoraCidadeTarifa.h"
#include "parties/UGeneralidadesTransportadora.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

// The tab shown: the 20,000 pairs of YAA's code 1 listed with their cities, the validities of the
// code's bands and the first pair's surcharges.
void BM_AbaCidadesDaTarifaGrande(benchmark::State& state)
{
    ConexaoModuloBench();  // the data module first: the screen opens on its connection
    TFCadTransportadoraCidadeTarifa tela;
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        tela.CarregaCidadeTarifa(QStringLiteral("YAA"), 1);
        benchmark::DoNotOptimize(tela.Qry->recordCount());
    });
    if (tela.Qry->recordCount() != 20000)
        state.SkipWithError("YAA's code 1 has not 20,000 pairs");
}
BENCHMARK(BM_AbaCidadesDaTarifaGrande)->Unit(benchmark::kMillisecond)->Iterations(10);

// The next pair made current: its surcharges read again.
void BM_MudaDePar(benchmark::State& state)
{
    ConexaoModuloBench();  // the data module first: the screen opens on its connection
    TFCadTransportadoraCidadeTarifa tela;
    tela.CarregaCidadeTarifa(QStringLiteral("YAA"), 1);
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        tela.Qry->next();
        if (tela.Qry->eof())
            tela.Qry->first();
        benchmark::DoNotOptimize(tela.Generalidades->Lista->recordCount());
    });
}
BENCHMARK(BM_MudaDePar)->Unit(benchmark::kMillisecond)->Iterations(200);

// A sheet of 50,000 pairs for YAB's code 2 (its 397 pairs among them, their tolls changed; the
// others new) read from the file into the session table and imported.
void BM_ImportaPlanilha50000Pares(benchmark::State& state)
{
    Connection& conexao = ConexaoModuloBench();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pares.csv"));
    {
        korv::db::Dataset cidades(&conexao, QStringLiteral("select codigo from dbo.cidade where descricao like "
                                                           "'CIDADE BENCH %' order by codigo limit 500"));
        cidades.open();
        std::vector<qint64> codigos;
        for (cidades.first(); !cidades.eof(); cidades.next())
            codigos.push_back(cidades.fieldByName(QStringLiteral("CODIGO")).asInteger());
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write("SIG_TRANSPORTADORA;COD_CIDADE_ORIGEM;COD_CIDADE_DESTINO;COD_TARIFA;QTD_PEDAGIO\n");
        korv::db::Dataset existentes(&conexao, QStringLiteral("select cod_cidade_origem, cod_cidade_destino from "
                                                              "dbo.transportadora_cidade_tarifa where "
                                                              "sig_transportadora = 'YAB' and cod_tarifa = 2"));
        existentes.open();
        int linhas = 0;
        for (existentes.first(); !existentes.eof(); existentes.next(), ++linhas)
            f.write(QStringLiteral("YAB;%1;%2;2;5\n")
                        .arg(existentes.fieldByName(QStringLiteral("COD_CIDADE_ORIGEM")).asInteger())
                        .arg(existentes.fieldByName(QStringLiteral("COD_CIDADE_DESTINO")).asInteger())
                        .toLatin1());
        // New pairs: origins among the first 100 bench cities, destinations among the next 400.
        for (int k = 0; linhas < 50000; ++k, ++linhas)
            f.write(QStringLiteral("YAB;%1;%2;2;1\n").arg(codigos[size_t(k / 400)]).arg(codigos[size_t(100 + k % 400)]).toLatin1());
    }
    conexao.execute(QStringLiteral("create temp table if not exists auxTRANSPORTADORA_CIDADE_TARIFA as "
                                   "select * from dbo.transportadora_cidade_tarifa where false"));
    const QString cabecalho = QStringLiteral("SIG_TRANSPORTADORACOD_CIDADE_ORIGEMCOD_CIDADE_DESTINOCOD_TARIFAQTD_PEDAGIO");
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State& s) {
        korv::db::Transaction transacao(conexao);
        if (!ImportaPlanilhaExcel(arquivo, cabecalho, QStringLiteral("auxTRANSPORTADORA_CIDADE_TARIFA"), nullptr, conexao, 4))
            s.SkipWithError("the sheet was not read");
        conexao.execute(QStringLiteral("select dbo.stored_importa_cidade_tarifa()"));
        s.PauseTiming();
        transacao.rollback();
        s.ResumeTiming();
    });
}
BENCHMARK(BM_ImportaPlanilha50000Pares)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv, QStringLiteral(":/bench/transportadoras/volume_transportadoras.sql"));
}
