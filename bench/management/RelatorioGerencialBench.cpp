// The production report of the management report wizard on the dispatch bench's volumes
// (2,000,000 dispatch notes): the report's rows of March 2024 (about 40,000 notes) read by the
// report service's call with free access, and the report's columns offered on step 3. Reports the
// time of each, the rows read and the requests sent ("round_trips"). Runs on the Korvelta
// database the libpq environment names, filled by the dispatch bench's volume file first.
#include <benchmark/benchmark.h>

#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

const QString kSessao = QStringLiteral("BENCHWIZARD");

Connection& conexaoBench()
{
    Connection& c = ConexaoLogadaBench();
    static const bool pronta = [&] {
        SessaoWebBench(c, kSessao);
        c.execute(QStringLiteral("insert into dbo.usuario_relatorio_gerencial (cod_grupoempresa, usuario, nivel_rp) "
                                 "values (1, 'ADMIN', 4) on conflict do nothing"));
        return true;
    }();
    (void)pronta;
    return c;
}

void BM_RelatorioProducaoDoMes(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    int linhas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        korv::db::Dataset dados(&c, QStringLiteral("select * from dbo.stored_rel_producao(:s, :c, '01/03/2024 00:00', "
                                                   "'31/03/2024 23:59', 'TODAS', 'TODAS', '', '')"));
        dados.setParamValues({kSessao, QStringLiteral("[numero_nd], [receita]")});
        dados.open();
        linhas = 0;
        for (; !dados.eof(); dados.next())
            ++linhas;
    });
    state.counters["linhas"] = double(linhas);
    ConfereBench(state, linhas > 0, "the month gave no rows");
}
BENCHMARK(BM_RelatorioProducaoDoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ColunasDoRelatorio(benchmark::State& state)
{
    Connection& c = conexaoBench();
    int colunas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        korv::db::Dataset dados(&c, QStringLiteral("select coluna from dbo.colunas_relatorio_gerencial(5)"));
        dados.open();
        colunas = dados.recordCount();
    });
    state.counters["colunas"] = double(colunas);
}
BENCHMARK(BM_ColunasDoRelatorio)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv, {QStringLiteral(":/bench/dispatch/volume.sql")});
}
