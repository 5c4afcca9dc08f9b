// One Calcular of a dispatch note on a hidden document, at a large forwarder's volumes: a new air
// note from Campinas to Belo Horizonte paid by its sender (a client of the demo seed), with its
// service preset and three cubage rows, priced end to end. Reports the time of the run and, as
// counters, the requests it sent to the database ("round_trips"), the processor time the server
// spent on them ("cpu_servidor_ms", read from the backend's scheduler statistics: unlike the wall
// time, the machine's load does not inflate it; the bench must run on the server's machine) and
// the note's total freight ("valor_tot_frete", which must stay what the demo seed alone gives). BM_PrimeiroCalcularDaSessao
// measures the same Calcular as the first of a new database session, cold;
// BM_PrimeiroCalcularAposAquecimento as the first after the program's warm-up (its own time is the
// counter "aquecimento_ms"), BM_PrimeiroCalcularAposAquecimentoDoServidor as the first after the
// server's warm-up that the note screen starts without waiting once it shows ("aquecimento_ms" the
// server's time for it, "espera_ms" what the call that starts it holds the screen).
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...; built by
// scripts/dbbuild.sh with its seed). On its first run it fills that database up to real volumes
// (volume.sql beside this file: every state's cities, ~150 airports, 300,000 clients in 3,000
// groups with their tariffs, surcharge sets and services, 2,000,000 dispatch notes) and keeps
// them; later runs only check they are there. With --demo_seed it runs on the database as it is
// (the demo seed alone, for comparison). The calculation itself writes nothing there.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "FuncaoGlobal/UDMDatabase.h"
#include "bench/common/ModuloDadosBench.h"
#include "bench/common/VolumeBench.h"
#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/UAquecimentoCalculoND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

// The data module's connection, which the pricing steps reach.
Connection& conexaoBench()
{
    return *ModuloDadosBench().ADODatabase;
}

// Processor time of the session's server process so far, in nanoseconds (0 where the process
// cannot be read: another machine, another user).
double cpuServidorNs(Connection& conexao)
{
    QFile estatisticas(QStringLiteral("/proc/%1/schedstat").arg(conexao.backendPid()));
    if (!estatisticas.open(QIODevice::ReadOnly))
        return 0;
    return estatisticas.readLine().split(' ').value(0).toDouble();
}

void preencheNotaBench(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    const auto define = [&nd](const char* campo, const QVariant& valor) {
        nd.fieldByName(QLatin1String(campo)).setValue(valor);
    };
    define("CIF_FOB", QStringLiteral("C"));
    define("REM_COD_CNPJ_CPF", QStringLiteral("33987654000100"));
    define("REM_CIDADE", QStringLiteral("CAMPINAS"));
    define("REM_ESTADO", QStringLiteral("SP"));
    define("REM_SIGLAAEREA", QStringLiteral("VCP"));
    define("DEST_COD_CNPJ_CPF", QStringLiteral("11222333000262"));
    define("DEST_CIDADE", QStringLiteral("BELO HORIZONTE"));
    define("DEST_ESTADO", QStringLiteral("MG"));
    define("DEST_SIGLAAEREA", QStringLiteral("CNF"));
    define("DATA_EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    define("VALOR_TOT_NOTA_FISCAL", QStringLiteral("10000"));
    define("EXT_ID_SERVICO", conexaoBench().queryValue(QStringLiteral("select id_servico from dbo.servico where "
                                                                      "cd_cnpj_cpf = '33987654000100' and "
                                                                      "cd_servico = 'DC-01'")));
    Dataset& cub = *nota.Qry_Cubagem;
    const int linhas[3][4] = {{50, 40, 30, 2}, {60, 50, 40, 1}, {30, 30, 30, 3}};
    for (const auto& linha : linhas) {
        cub.append();
        cub.fieldByName(QStringLiteral("COMPRIMENTO")).setAsInteger(linha[0]);
        cub.fieldByName(QStringLiteral("ALTURA")).setAsInteger(linha[1]);
        cub.fieldByName(QStringLiteral("LARGURA")).setAsInteger(linha[2]);
        cub.fieldByName(QStringLiteral("QTDE_VOLUME")).setAsInteger(linha[3]);
        cub.fieldByName(QStringLiteral("PESO_REAL")).setAsInteger(12);
        cub.post();
    }
}

void BM_CalcularNotaAereaOculta(benchmark::State& state)
{
    UsuarioLogado = QStringLiteral("ADMIN");
    double viagens = 0;
    double totalFrete = 0;
    double cpuServidor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TNotaDespacho nota(&conexaoBench());
        nota.NovaND();
        preencheNotaBench(nota);
        const quint64 antes = conexaoBench().roundTrips();
        const double cpuAntes = cpuServidorNs(conexaoBench());
        state.ResumeTiming();
        nota.Calcular();
        state.PauseTiming();
        cpuServidor += cpuServidorNs(conexaoBench()) - cpuAntes;
        viagens = double(conexaoBench().roundTrips() - antes);
        totalFrete = nota.Qry_NotaDespacho->fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).asFloat();
        if (!nota.Calculada())
            state.SkipWithError("a ND não ficou calculada");
        nota.CancelaND();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
    state.counters["cpu_servidor_ms"] = cpuServidor / 1e6 / double(state.iterations());
    state.counters["valor_tot_frete"] = totalFrete;
}
BENCHMARK(BM_CalcularNotaAereaOculta)->Unit(benchmark::kMillisecond);

enum class Aquecimento { Nenhum, DoPrograma, DoServidor };

// The first Calcular of a session: each iteration starts a new database session (nothing
// prepared, nothing cached in it), opens a new note on it and prices it once, after the warm-up
// `aquecimento`, untimed; the server's is waited for before the Calcular, as the clerk's typing of
// the note gives it the time.
void primeiroCalcularDaSessao(benchmark::State& state, Aquecimento aquecimento)
{
    const bool aquecida = aquecimento != Aquecimento::Nenhum;
    UsuarioLogado = QStringLiteral("ADMIN");
    double viagens = 0;
    double totalFrete = 0;
    double tempoAquecimento = 0;
    double espera = 0;
    double cpuServidor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conexaoBench().close();
        if (aquecida) {
            conexaoBench().open();
            QElapsedTimer relogio;
            relogio.start();
            const bool iniciado = aquecimento == Aquecimento::DoPrograma ? AqueceCalculoND(conexaoBench())
                                                                         : IniciaAquecimentoCalculoND(conexaoBench());
            if (!iniciado) {
                state.SkipWithError("nenhuma ND para aquecer a sessão");
                break;
            }
            espera = double(relogio.nsecsElapsed()) / 1e6;
            conexaoBench().finishBackgroundWork();
            tempoAquecimento = double(relogio.nsecsElapsed()) / 1e6;
        }
        TNotaDespacho nota(&conexaoBench());
        nota.NovaND();
        preencheNotaBench(nota);
        const quint64 antes = conexaoBench().roundTrips();
        const double cpuAntes = cpuServidorNs(conexaoBench());
        state.ResumeTiming();
        nota.Calcular();
        state.PauseTiming();
        cpuServidor += cpuServidorNs(conexaoBench()) - cpuAntes;
        viagens = double(conexaoBench().roundTrips() - antes);
        totalFrete = nota.Qry_NotaDespacho->fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).asFloat();
        if (!nota.Calculada())
            state.SkipWithError("a ND não ficou calculada");
        nota.CancelaND();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
    state.counters["cpu_servidor_ms"] = cpuServidor / 1e6 / double(state.iterations());
    state.counters["valor_tot_frete"] = totalFrete;
    if (aquecida)
        state.counters["aquecimento_ms"] = tempoAquecimento;
    if (aquecimento == Aquecimento::DoServidor)
        state.counters["espera_ms"] = espera;
}

void BM_PrimeiroCalcularDaSessao(benchmark::State& state)
{
    primeiroCalcularDaSessao(state, Aquecimento::Nenhum);
}
BENCHMARK(BM_PrimeiroCalcularDaSessao)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PrimeiroCalcularAposAquecimento(benchmark::State& state)
{
    primeiroCalcularDaSessao(state, Aquecimento::DoPrograma);
}
BENCHMARK(BM_PrimeiroCalcularAposAquecimento)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_PrimeiroCalcularAposAquecimentoDoServidor(benchmark::State& state)
{
    primeiroCalcularDaSessao(state, Aquecimento::DoServidor);
}
BENCHMARK(BM_PrimeiroCalcularAposAquecimentoDoServidor)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool soSementeDemo = std::find(argv + 1, argv + argc, std::string_view("--demo_seed")) != argv + argc;
    benchmark::Initialize(&argc, argv);
    try {
        if (!soSementeDemo) {
            Connection conexao;
            PreencheVolumes(conexao, QStringLiteral(":/bench/dispatch/volume.sql"));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot fill the database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
