// The route lookup ("Pesquisa de Rotas") finding a route by a CEP among 100,000 routes with
// 1,000,000 CEP ranges, as the clerk types it: the real dialog's search on the data module's
// connection, through the range index. Beside it the route found by its number (the floor: one
// route's ranges by primary key). Reports "round_trips" and the rows found ("rotas").
// The routes are the company group 1's "BENCH ROTA n", added on the first run and kept; each
// route holds ten ranges of 100 CEPs spread over the whole CEP space.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <cstdio>

#include "FuncaoGlobal/UDMDatabase.h"
#include "forms/UPesqRotas.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

constexpr int kRotas = 100000;
constexpr int kFaixas = 1000000;

Connection& conexaoRotas()
{
    static TFDMDataBase* modulo = [] {
        ConfigConexao config;
        config.catalogo = QString::fromLocal8Bit(qgetenv("PGDATABASE"));
        return new TFDMDataBase(config);
    }();
    return *modulo->ADODatabase;
}

// Range i (0-based) covers the CEPs i*100 .. i*100+99 and belongs to route (i * 7919) mod
// 100,000: neighbouring ranges belong to routes far apart, as a real network's do.
void preencheRotas()
{
    Connection& c = conexaoRotas();
    if (c.queryValue(QStringLiteral("select count(*) from dbo.rotas where descricao like 'BENCH ROTA %'")).toInt() >= kRotas)
        return;
    std::fprintf(stderr, "bench_lookups: adding %d routes with %d CEP ranges (once)...\n", kRotas, kFaixas);
    c.setStatementTimeout(0);
    c.executeScript(QStringLiteral(R"sql(
delete from dbo.rotas where descricao like 'BENCH ROTA %';
insert into dbo.rotas (cod_grupoempresa, descricao, regiao)
  select 1, 'BENCH ROTA ' || g, 'REGIAO ' || (g % 50) from generate_series(1, %1) g;
with rotas as (select codigo, row_number() over (order by codigo) - 1 as n
                 from dbo.rotas where descricao like 'BENCH ROTA %')
insert into dbo.rota_cep (cep_ini, cep_fim, rota, cod_rota, seq)
  select lpad((i * 100)::text, 8, '0'), lpad((i * 100 + 99)::text, 8, '0'), r.codigo::text, r.codigo,
         i / %1 + 1
    from generate_series(0, %2 - 1) i
    join rotas r on r.n = (i::bigint * 7919) % %1;
analyze dbo.rotas;
analyze dbo.rota_cep;
)sql").arg(kRotas).arg(kFaixas));
}

void busca(benchmark::State& state, const QString& rota, const QString& cep)
{
    Connection& conexao = conexaoRotas();
    preencheRotas();
    TFPesqRotas dialogo;
    dialogo.EdtRota()->setText(rota);
    dialogo.EdtIni()->setText(cep);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        dialogo.btnPesquisarClick();
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["rotas"] = double(dialogo.QrySelecao->recordCount());
    if (dialogo.QrySelecao->recordCount() == 0)
        state.SkipWithError("nenhuma rota encontrada");
}

// A CEP in the middle of the space (range 456,789), typed with its hyphen.
void BM_RotaPorCEP(benchmark::State& state) { busca(state, QString(), QStringLiteral("45678-950")); }
// A five-digit CEP: the first of its block.
void BM_RotaPorCEPCincoDigitos(benchmark::State& state) { busca(state, QString(), QStringLiteral("12345")); }
void BM_RotaPorNumero(benchmark::State& state)
{
    const QString codigo =
        conexaoRotas().queryValue(QStringLiteral("select min(codigo) + 4242 from dbo.rotas where descricao like 'BENCH ROTA %'"))
            .toString();
    busca(state, codigo, QString());
}

// Opening the dialog, which lists every route with its ranges before the clerk types.
void BM_AbreRotas(benchmark::State& state)
{
    Connection& conexao = conexaoRotas();
    preencheRotas();
    double linhas = 0;
    for (auto _ : state) {
        TFPesqRotas dialogo;
        linhas = double(dialogo.QrySelecao->recordCount());
    }
    state.counters["linhas"] = linhas;
    benchmark::DoNotOptimize(conexao.roundTrips());
}

BENCHMARK(BM_RotaPorCEP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotaPorCEPCincoDigitos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotaPorNumero)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbreRotas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
