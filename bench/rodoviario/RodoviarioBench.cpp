// The road billing workbench at the road operation's volumes: the invoicing summary of 30 days of
// every road group, one pouch's summary and its orders, the detail of 5,000 orders (25 pouches),
// one mark with its handling stamp, the save of the marks of those 5,000 orders (their
// proofs received, the summary's counts of their pouches kept again), and "Excluir Todos" of a
// pre-invoice of 1,000 orders (2,000 NFs). Reports the time of each
// and the requests its timed part sent ("round_trips"). Runs on the Korvelta database the libpq
// environment names; its first run adds 2,000,000 orders of group 10 over 30 days with two NFs
// each (4,000,000 proofs) in 20,000 pouches of 100 orders, and keeps them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <cstdio>

#include "billing/rodoviario/UFaturamentoRodoviario.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

constexpr int kPedidos = 2000000;
constexpr int kMalotes = kPedidos / 100;
constexpr int kPrimeiroMalote = 1000000;

Connection& conexaoBench()
{
    // The workbench's own connection (search path, time-out), on the database the environment names.
    static Connection conexao(MontaConexaoRodoviaria(korv::db::ConnectionSettings{}, QString()));
    if (!conexao.isOpen())
        conexao.open();
    return conexao;
}

void preencheVolume(Connection& conexao)
{
    if (conexao.queryValue(QStringLiteral("select count(*) from vev.tbdmalote where id_malote >= %1").arg(kPrimeiroMalote)).toInt() >=
        kMalotes)
        return;
    // The fill runs without the workbench's time-out, which comes back afterwards.
    const int tempo = conexao.statementTimeout();
    conexao.setStatementTimeout(0);
    struct Restaura {
        Connection& c;
        int ms;
        ~Restaura() { c.setStatementTimeout(ms); }
    } restaura{conexao, tempo};
    std::fprintf(stderr, "bench_rodoviario: adding %d orders and %d proofs (once)...\n", kPedidos, 2 * kPedidos);
    conexao.executeScript(QStringLiteral(
        "insert into vev.tbdmalote (id_malote, id_status) select %1 + g, 1 from generate_series(0, %2 - 1) g "
        "on conflict do nothing;"
        "insert into vev.pedido (sig_grupo, cd_prefixo, cd_pedido, id_status, id_cliente, vl_notafiscal, dt_emissao, dt_entrega, qt_eventos) "
        "select 'SPO', case when g % 2 = 0 then 'EXP' else 'PRG' end, 'BENCH' || g, 3, (select min(id_cliente) from vev.cliente), 100, "
        "       localtimestamp(0) - (g % 30) * interval '1 day', localtimestamp(0) - (g % 30) * interval '1 day' + interval '1 day', 1 "
        "  from generate_series(0, %3 - 1) g;"
        "insert into vev.tbdnotafiscalcomprovantes (id_grupo, cd_prefixo, id_pedido, cd_notafiscal, vl_notafiscal, id_malote) "
        "select 10, p.cd_prefixo, p.id_pedido, n::varchar || right(p.id_pedido::varchar, 6), 50, "
        "       %1 + substr(p.cd_pedido, 6)::integer / 100 "
        "  from vev.pedido p, generate_series(1, 2) n where p.cd_pedido like 'BENCH%';"
        "analyze vev.pedido; analyze vev.tbdnotafiscalcomprovantes; analyze vev.tbdmalote;")
                              .arg(kPrimeiroMalote)
                              .arg(kMalotes)
                              .arg(kPedidos));
}

SelecaoRodoviario periodo30()
{
    return {.inicio = QDate::currentDate().addDays(-30), .fim = QDate::currentDate()};
}

// The requests of the timed part of an iteration: a step that prepares it untimed calls
// retoma() after ResumeTiming, so that its own requests are left out.
quint64 g_inicioMedido = 0;

void retoma(benchmark::State& estado)
{
    estado.ResumeTiming();
    g_inicioMedido = conexaoBench().roundTrips();
}

template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TFaturamentoRodoviario modelo(&conexao, &conexao, QStringLiteral("BENCH"));
    double viagens = 0;
    for (auto _ : state) {
        g_inicioMedido = conexao.roundTrips();
        acao(modelo, state);
        viagens = double(conexao.roundTrips() - g_inicioMedido);
    }
    state.counters["round_trips"] = viagens;
}

// The summary of the 25 pouches from kPrimeiroMalote, all of them selected.
void selecionaMalotes(TFaturamentoRodoviario& modelo)
{
    SelecaoRodoviario s = periodo30();
    modelo.ConsultaResumo(s);
    korv::db::Dataset& r = *modelo.StoredResumo;
    for (r.first(); !r.eof(); r.next()) {
        const int malote = r.fieldByName(QStringLiteral("id_malote")).asInteger();
        if (malote >= kPrimeiroMalote && malote < kPrimeiroMalote + 25) {
            r.edit();
            r.fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("S"));
            r.post();
        }
    }
}

void BM_ResumoTodosOsGrupos30Dias(benchmark::State& state)
{
    mede(state, [](TFaturamentoRodoviario& modelo, benchmark::State&) {
        modelo.ConsultaResumo(periodo30());
        benchmark::DoNotOptimize(modelo.StoredResumo->recordCount());
    });
}
BENCHMARK(BM_ResumoTodosOsGrupos30Dias)->Unit(benchmark::kMillisecond);

void BM_Malote(benchmark::State& state)
{
    mede(state, [](TFaturamentoRodoviario& modelo, benchmark::State&) {
        modelo.ConsultaMalote(kPrimeiroMalote, true, 0);
        modelo.ConsultaMalote(kPrimeiroMalote, false, 0);
        benchmark::DoNotOptimize(modelo.QryMalote->recordCount());
    });
}
BENCHMARK(BM_Malote)->Unit(benchmark::kMillisecond);

void BM_Detalhe5000Pedidos(benchmark::State& state)
{
    mede(state, [](TFaturamentoRodoviario& modelo, benchmark::State& estado) {
        estado.PauseTiming();
        selecionaMalotes(modelo);
        retoma(estado);
        modelo.ConsultaDetalhe(periodo30());
        benchmark::DoNotOptimize(modelo.StoredDetalhes->recordCount());
    });
}
BENCHMARK(BM_Detalhe5000Pedidos)->Unit(benchmark::kMillisecond);

void BM_MarcaUmPedido(benchmark::State& state)
{
    mede(state, [](TFaturamentoRodoviario& modelo, benchmark::State& estado) {
        estado.PauseTiming();
        if (!modelo.QryMalote->isActive() || modelo.QryMalote->isEmpty())
            modelo.ConsultaMalote(kPrimeiroMalote, false, 0);
        modelo.QryMalote->first();
        retoma(estado);
        modelo.Marca(*modelo.QryMalote, QLatin1Char('R'));
    });
}
BENCHMARK(BM_MarcaUmPedido)->Unit(benchmark::kMillisecond);

void BM_Grava5000Pedidos(benchmark::State& state)
{
    mede(state, [](TFaturamentoRodoviario& modelo, benchmark::State& estado) {
        estado.PauseTiming();
        // The 25 pouches back in transit: each save receives 5,000 proofs, and the summary's
        // counts of their pouches are kept again.
        conexaoBench().execute(QStringLiteral("update vev.tbdnotafiscalcomprovantes set id_status = 1, dt_recebimento = null "
                                              "where id_malote >= %1 and id_malote < %1 + 25")
                                   .arg(kPrimeiroMalote));
        selecionaMalotes(modelo);
        modelo.ConsultaDetalhe(periodo30());
        korv::db::Dataset& d = *modelo.StoredDetalhes;
        for (d.first(); !d.eof(); d.next()) {
            d.edit();
            d.fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("S"));
            d.post();
        }
        retoma(estado);
        benchmark::DoNotOptimize(modelo.GeraPreFatura(false, 0, 0, 0, false, 0).size());
    });
}
BENCHMARK(BM_Grava5000Pedidos)->Unit(benchmark::kMillisecond);

// A pre-invoice of the seeded open road invoice holding 1,000 bench orders of service 1 (their
// 2,000 NFs); answers its id.
int preFaturaDeMilPedidos()
{
    Connection& conexao = conexaoBench();
    const int id = conexao
                       .queryValue(QStringLiteral(
                           "insert into vev.tbdprefatura (id_servico, cod_grupoempresa, numero_fat, id_cc_periodo) "
                           "select 1, 1, 90001, id_cc_periodo from dbo.centro_de_custo_faturamento_periodo "
                           "where ds_cc_periodo = 'DEZEMBRO/2026 RODOVIÁRIO' "
                           "on conflict (id_servico, cod_grupoempresa, numero_fat, id_cc_periodo) "
                           "do update set usuario = excluded.usuario returning id_prefatura"))
                       .toInt();
    conexao.execute(QStringLiteral("insert into vev.tbdprefaturaitem (id_prefatura, id_grupo, cd_prefixo, id_pedido, cd_notafiscal) "
                                   "select :id, c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal "
                                   "from vev.pedido p join vev.tbdnotafiscalcomprovantes c on c.id_pedido = p.id_pedido "
                                   "where p.sig_grupo = 'SPO' and p.cd_prefixo = 'EXP' "
                                   "and p.cd_pedido = any (array(select 'BENCH' || 2 * g from generate_series(0, 999) g)) "
                                   "on conflict do nothing"),
                    {id});
    return id;
}

void BM_ExcluiTodos1000Pedidos(benchmark::State& state)
{
    mede(state, [](TFaturamentoRodoviario& modelo, benchmark::State& estado) {
        estado.PauseTiming();
        // The user's session row the removal names its clerk by.
        conexaoBench().executeScript(QStringLiteral("create temp table if not exists usuario (nome varchar(10)); "
                                                    "truncate pg_temp.usuario; insert into pg_temp.usuario values ('BENCH'); "
                                                    "insert into vev.tbdusuario (ds_usuario, id_grupo) select 'BENCH', 10 "
                                                    "where not exists (select 1 from vev.tbdusuario where ds_usuario = 'BENCH')"));
        const int preFatura = preFaturaDeMilPedidos();
        retoma(estado);
        const QStringList recusas = modelo.ExcluiTodosItensPreFatura(preFatura);
        estado.PauseTiming();
        // The check is left out of the requests counted.
        const quint64 antes = conexaoBench().roundTrips();
        if (!recusas.isEmpty() ||
            conexaoBench().queryValue(QStringLiteral("select count(*) from vev.tbdprefaturaitem where id_prefatura = :id"), {preFatura}).toInt() != 0)
            estado.SkipWithError("the pre-invoice was not emptied");
        g_inicioMedido += conexaoBench().roundTrips() - antes;
        estado.ResumeTiming();
    });
}
BENCHMARK(BM_ExcluiTodos1000Pedidos)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
