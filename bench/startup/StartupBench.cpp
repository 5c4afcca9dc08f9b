// From process start to the login window shown (the program leaves as soon as the login's
// event loop runs, KORVELTA_AUTOQUIT), next to a bare Qt window started the same way.
// Needs a reachable database: run it with the libpq environment of a built database
// (PGHOST, PGDATABASE ...), for example after scripts/run.sh created the demo database.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QProcess>

namespace {

// CPU seconds (user and system) of the children that ended so far.
double cpuFilhos()
{
    rusage uso{};
    getrusage(RUSAGE_CHILDREN, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// Wall time per run, and the program's own CPU time per run as the counter "cpu_ms": on a loaded
// machine the wall time waits for cores, the CPU time does not.
void runToExit(benchmark::State& state, const char* program)
{
    const double cpuAntes = cpuFilhos();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KORVELTA_AUTOQUIT"), QStringLiteral("1"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(program), {});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("the program did not start and leave cleanly");
            return;
        }
    }
    state.counters["cpu_ms"] = benchmark::Counter((cpuFilhos() - cpuAntes) * 1000.0 / double(state.iterations()));
}

void BM_KorveltaToLoginWindow(benchmark::State& state)
{
    runToExit(state, KORVELTA_EXECUTABLE);
}
void BM_BareQtWindow(benchmark::State& state)
{
    runToExit(state, BARE_WINDOW_EXECUTABLE);
}

// The yardstick with text: the login window cannot show without Qt's font set-up.
void BM_QtWindowWithLabel(benchmark::State& state)
{
    runToExit(state, LABEL_WINDOW_EXECUTABLE);
}

BENCHMARK(BM_BareQtWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_QtWindowWithLabel)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_KorveltaToLoginWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
