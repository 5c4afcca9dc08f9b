#pragma once

// What the screen benchmarks repeat: a measure that counts the requests one run sends, and the
// start of a benchmark program whose database is filled from a volume file first.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "bench/common/VolumeBench.h"
#include "platform/db/Connection.h"

// Runs `acao(state)` as the measured body; the counter "round_trips" is the requests the last
// run sent on `conexao`.
template <class Acao>
void MedeViagens(benchmark::State& state, korv::db::Connection& conexao, Acao acao)
{
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        acao(state);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}

// Marks the benchmark failed with `erro` when what it measured did not do its work.
inline void ConfereBench(benchmark::State& state, bool certo, const char* erro)
{
    if (!certo)
        state.SkipWithError(erro);
}

// The program's main: an offscreen application (unless QT_QPA_PLATFORM says otherwise), the
// volumes of the files filled in order, then the benchmarks run. Answers the exit code.
inline int RodaBenchComVolumes(int argc, char** argv, const QStringList& arquivosSql)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        korv::db::Connection conexao;
        for (const QString& arquivoSql : arquivosSql)
            PreencheVolumes(conexao, arquivoSql);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot fill the database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int RodaBenchComVolumes(int argc, char** argv, const QString& arquivoSql)
{
    return RodaBenchComVolumes(argc, argv, QStringList{arquivoSql});
}
