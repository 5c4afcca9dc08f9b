// Fuel orders at a fleet's volumes: on 2,000,000 orders of 2,000 vehicles, the questions the order
// screen asks while an order is typed (the vehicle's latest odometer, whether the order exists,
// whether the service fits the vehicle) and the save of a new order, each with the requests it
// sends ("round_trips").
// Runs on the Korvelta database the libpq environment names (built by scripts/dbbuild.sh with its
// seed, run as its administrator). On its first run it adds the vehicles and orders
// (KORVELTA_BENCH_ORDENS sets another number of orders) and keeps them; orders an earlier fill
// wrote otherwise are replaced.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <numbers>

#include "FuncaoGlobal/UGlobais.h"
#include "bench/manifests/VolumeAbastecimento.h"
#include "manifests/modelo/UOrdemAbastecimento.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

using korv::db::Connection;

namespace {

int ordensVolume()
{
    const int pedido = qEnvironmentVariableIntValue("KORVELTA_BENCH_ORDENS");
    return pedido > 0 ? pedido : 2000000;
}

Connection& conexaoBench()
{
    static Connection conexao([] {
        korv::db::ConnectionSettings settings;
        settings.searchPath = QStringLiteral("dbo, public");
        return settings;
    }());
    if (!conexao.isOpen()) {
        conexao.open();
        conexao.execute(QStringLiteral("select dbo.vincula_identidade(1, 'ADMIN')"));
    }
    return conexao;
}

// 2,000 bench vehicles ("BF00001" ...) refuelled over the last eight years: each some three days
// after its previous order, the fleet's orders busier in one season of the year (the busiest
// month a tenth above the average), and one month four years back overloaded to about 242,000
// orders (the worst case for the reports). The odometer follows the order's time.
void preencheVolume(Connection& conexao)
{
    const int ordens = ordensVolume();
    const int pico = int(ordens * 0.1105);
    const int regulares = ordens - pico;
    conexao.setStatementTimeout(0);
    const QVariantList marcas{AutorizacaoBench(), AutorizacaoBenchPico()};
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.ordem_abastecimento where usuario = 'BENCH' "
                                          "and autorizacao in (:a, :p)"),
                           marcas)
            .toLongLong() >= ordens)
        return;
    std::fprintf(stderr, "bench_abastecimento: adding %d fuel orders (once)...\n", ordens);
    conexao.execute(QStringLiteral("delete from dbo.ordem_abastecimento where usuario = 'BENCH'"));
    conexao.execute(QStringLiteral("vacuum full dbo.ordem_abastecimento"));
    // Minutes back from now of the regular order i: c * i less a yearly swing of a tenth.
    const double minutosPorOrdem = 8 * 365.25 * 1440 / regulares;
    const double ordensPorAno = regulares / 8.0;
    const double oscilacao = 0.1 * minutosPorOrdem * ordensPorAno / (2 * std::numbers::pi);
    conexao.executeScript(QStringLiteral(
        "insert into dbo.veiculo (placa, nome, ativo, cod_grupoempresa, id_operacao) "
        "select 'BF' || lpad(v::text, 5, '0'), 'VEICULO BENCH', 'S', 1, 1 + v % 3 from generate_series(1, 2000) v "
        "on conflict do nothing;"
        "create temp table bench_ordem_hora on commit drop as "
        "select i, localtimestamp - make_interval(secs => (%2 * i - %3 * sin(2 * pi() * i / %4)) * 60) data_hora, "
        "       '%5'::varchar autorizacao "
        "  from generate_series(1, %1) i "
        "union all "
        "select %1 + j, m.inicio + (m.inicio + interval '1 month' - m.inicio) * ((j - 0.5) / %6), '%7' "
        "  from generate_series(1, %6) j, (select date_trunc('month', localtimestamp - interval '4 years') inicio) m;"
        "insert into dbo.ordem_abastecimento (cod_grupoempresa, nr_ordem, cod_combustivel, local_abastecimento, data_hora, "
        "  cpf_motorista, odometro, placa, qtde_combustivel, vl_combustivel, autorizacao, cupom_fiscal, usuario) "
        "select 1 + i % 3, 10000000 + i, 3, 'SAO', data_hora, '52998224725', "
        "  1000000 - (extract(epoch from localtimestamp - data_hora) / 60 / 84)::integer, "
        "  'BF' || lpad((1 + i % 2000)::text, 5, '0'), 40, 240, autorizacao, i % 9999999, 'BENCH' "
        "  from bench_ordem_hora order by data_hora on conflict do nothing;"
        "analyze dbo.ordem_abastecimento; analyze dbo.veiculo;")
                              .arg(regulares)
                              .arg(minutosPorOrdem, 0, 'f', 6)
                              .arg(oscilacao, 0, 'f', 3)
                              .arg(ordensPorAno, 0, 'f', 3)
                              .arg(AutorizacaoBench())
                              .arg(pico)
                              .arg(AutorizacaoBenchPico()));
}

struct Ordem {
    Connection& conexao;
    korv::db::Dataset linha;
    korv::db::StoredProc procedimento;
    TOrdemAbastecimento modelo;
    explicit Ordem(Connection& c)
        : conexao(c),
          linha(&c, QStringLiteral("select * from dbo.ordem_abastecimento where cod_grupoempresa = 1 and nr_ordem = -1 "
                                   "and cod_combustivel = 3")),
          procedimento(&c, QStringLiteral("STORED_IAE_ORDEM_ABASTECIMENTO")),
          modelo(linha, procedimento)
    {
        linha.setUpdateMode(korv::db::UpdateMode::Cached);
        linha.open();
    }
    void nova(int numero)
    {
        linha.cancel();
        linha.append();
        auto poe = [this](const char* campo, const QVariant& valor) { linha.fieldByName(QLatin1String(campo)).setValue(valor); };
        poe("COD_GRUPOEMPRESA", 1);
        poe("NR_ORDEM", numero);
        poe("COD_COMBUSTIVEL", 3);
        poe("LOCAL_ABASTECIMENTO", QStringLiteral("SAO"));
        poe("DATA_HORA", QDateTime::currentDateTime());
        poe("CPF_MOTORISTA", QStringLiteral("52998224725"));
        poe("ODOMETRO", 999000);
        poe("PLACA", QStringLiteral("BF00777"));
        poe("QTDE_COMBUSTIVEL", 40);
        poe("VL_COMBUSTIVEL", 240);
        poe("AUTORIZACAO", QStringLiteral("BENCH"));
        poe("CUPOM_FISCAL", 1234);
        poe("ID_OPERACAO", 2);
        poe("USUARIO", QStringLiteral("BENCHRUN"));
    }
};

template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    conexao.executeScript(QStringLiteral("delete from dbo.ordem_abastecimento where usuario = 'BENCHRUN'"));
    Ordem ordem(conexao);
    ordem.nova(90000000);
    double viagens = 0;
    int i = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        acao(ordem, i++);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}

void BM_OdometroDoVeiculo(benchmark::State& state)
{
    mede(state, [](Ordem& o, int) { benchmark::DoNotOptimize(o.modelo.confereOdometro()); });
}
BENCHMARK(BM_OdometroDoVeiculo)->Unit(benchmark::kMillisecond);

void BM_OrdemRegistrada(benchmark::State& state)
{
    mede(state, [](Ordem& o, int) { benchmark::DoNotOptimize(o.modelo.ordemRegistrada()); });
}
BENCHMARK(BM_OrdemRegistrada)->Unit(benchmark::kMillisecond);

void BM_ServicoDoVeiculo(benchmark::State& state)
{
    mede(state, [](Ordem& o, int) { benchmark::DoNotOptimize(o.modelo.servicoConfere()); });
}
BENCHMARK(BM_ServicoDoVeiculo)->Unit(benchmark::kMillisecond);

void BM_GravaOrdem(benchmark::State& state)
{
    mede(state, [&state](Ordem& o, int i) {
        state.PauseTiming();
        o.nova(90000000 + i);
        state.ResumeTiming();
        o.modelo.executa(QStringLiteral("I"));
    });
}
BENCHMARK(BM_GravaOrdem)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    UsuarioLogado = UsuarioLogadoCurto = QStringLiteral("ADMIN");
    GrupoEmpresaLogado = 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
