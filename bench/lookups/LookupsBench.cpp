// The lookups' search builder on a million-row table: equality and "contains" searches as the
// lookup dialogs build them, a prefix search on the same normalised expression, and beside each
// a plain select of the same rows by their primary key (the floor: fetching those rows at all).
// NotasNFsBench.cpp holds the note and NF lookups at ten million rows each.
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...; built by
// scripts/dbbuild.sh, which defines dbo.normaliza): use a database of its own, not the dispatch
// bench's. It creates the schema korv_bench there, fills the notes and NFs of volume_lookups.sql
// and keeps both between runs (the first run takes about ten minutes to fill and index them).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <map>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "bench/common/VolumeBench.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

constexpr int Rows = 1000000;

Connection& connection()
{
    static Connection conexao;
    return conexao;
}

void setUpData()
{
    Connection& c = connection();
    c.executeScript(QStringLiteral("create schema if not exists korv_bench; "
                                   "create table if not exists korv_bench.cliente_pesquisa ("
                                   "codigo integer primary key, nome varchar(60), cidade varchar(40))"));
    if (c.queryValue(QStringLiteral("select count(*) from korv_bench.cliente_pesquisa")).toInt() == Rows)
        return;
    std::fprintf(stderr, "filling korv_bench.cliente_pesquisa with %d rows and indexing it...\n", Rows);
    c.executeScript(QStringLiteral(R"sql(
truncate korv_bench.cliente_pesquisa;
drop index if exists korv_bench.cliente_pesquisa_nome;
drop index if exists korv_bench.cliente_pesquisa_nome_trgm;
insert into korv_bench.cliente_pesquisa
  select g, 'TRANSPORTES ' || upper(substr(md5(g::text), 1, 10)) || ' LTDA', 'São José ' || (g % 5000)
  from generate_series(1, %1) g;
create index cliente_pesquisa_nome on korv_bench.cliente_pesquisa (dbo.normaliza(nome) text_pattern_ops);
create index cliente_pesquisa_nome_trgm on korv_bench.cliente_pesquisa using gin (dbo.normaliza(nome) gin_trgm_ops);
analyze korv_bench.cliente_pesquisa;
)sql").arg(Rows));
}

// The filter edits of a lookup dialog: Edt1 searches NOME.
struct Dialogo {
    QWidget tela;
    EditsDePesquisa edits{};
    Dialogo()
    {
        for (int i = 0; i < 10; ++i) {
            edits[std::size_t(i)] = new QLineEdit(&tela);
            edits[std::size_t(i)]->setObjectName(QStringLiteral("Edt%1").arg(i + 1));
        }
    }
};

// A name that is in the table (row 424242), and a piece of its middle.
QString nomeExistente()
{
    return connection().queryValue(QStringLiteral("select nome from korv_bench.cliente_pesquisa where codigo = 424242")).toString();
}

void pesquisa(benchmark::State& state, const QString& digitado, bool contem)
{
    Dialogo dialogo;
    DefineCamposPesquisa(QStringLiteral("NOME"), QStringLiteral("Edt1"));
    dialogo.edits[0]->setText(digitado);
    Dataset query(&connection(), QString());
    for (auto _ : state) {
        MontaPesquisa(QStringLiteral("top 150 *"), QStringLiteral("korv_bench.cliente_pesquisa"), query, nullptr,
                      contem, QStringLiteral("NOME"), QStringLiteral("CODIGO"), dialogo.edits, nullptr);
        benchmark::DoNotOptimize(query.recordCount());
        query.close();
    }
}

// The rows that `where` finds, fetched again by their primary key.
void porChave(benchmark::State& state, const QString& where, const QString& valor)
{
    Dataset chaves(&connection(), QStringLiteral("select array_agg(codigo)::text from (select codigo from "
                                                 "korv_bench.cliente_pesquisa where %1 limit 150) s").arg(where));
    chaves.setParamValues({valor});
    chaves.open();
    const QString lista = chaves.field(0).asString();
    Dataset query(&connection(), QStringLiteral("select * from korv_bench.cliente_pesquisa where codigo = any(cast(:chaves as integer[])) order by nome"));
    for (auto _ : state) {
        query.setParamValues({lista});
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
        query.close();
    }
}

void BM_Igualdade_Pesquisa(benchmark::State& state) { pesquisa(state, nomeExistente().toLower(), false); }
void BM_Igualdade_PorChave(benchmark::State& state)
{
    porChave(state, QStringLiteral("dbo.normaliza(nome) = dbo.normaliza(cast(:v as text))"), nomeExistente());
}
void BM_Contem_Pesquisa(benchmark::State& state) { pesquisa(state, nomeExistente().mid(14, 6), true); }
// A piece of three characters found in about one name in five hundred: a couple of thousand rows
// match, the first 150 by name are shown.
void BM_ContemAmplo_Pesquisa(benchmark::State& state) { pesquisa(state, QStringLiteral("a1b"), true); }
void BM_Contem_PorChave(benchmark::State& state)
{
    porChave(state, QStringLiteral("dbo.normaliza(nome) like '%' || dbo.normaliza(cast(:v as text)) || '%'"),
             nomeExistente().mid(14, 6));
}

// The builder has no prefix mode (positioning on a prefix happens in the rows already read), so
// the prefix search is the statement a prefix mode would write, on the same index.
void BM_Prefixo_Pesquisa(benchmark::State& state)
{
    Dataset query(&connection(), QStringLiteral("select * from korv_bench.cliente_pesquisa where dbo.normaliza(nome) "
                                                "like dbo.normaliza(cast(:v as text)) || '%' order by nome limit 150"));
    const QString prefixo = nomeExistente().left(16);
    for (auto _ : state) {
        query.setParamValues({prefixo});
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
        query.close();
    }
}
void BM_Prefixo_PorChave(benchmark::State& state)
{
    porChave(state, QStringLiteral("dbo.normaliza(nome) like dbo.normaliza(cast(:v as text)) || '%'"),
             nomeExistente().left(16));
}

BENCHMARK(BM_Igualdade_Pesquisa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Igualdade_PorChave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contem_Pesquisa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contem_PorChave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContemAmplo_Pesquisa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prefixo_Pesquisa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prefixo_PorChave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        PreencheVolumes(connection(), QStringLiteral(":/bench/lookups/volume_lookups.sql"));
        setUpData();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot prepare the data: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
