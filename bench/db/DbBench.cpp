// The data-access layer against raw libpq doing the same work in the same run: a 10,000-row
// query walked field by field, and 1,000 calls of a small procedure.
//
// Each benchmark is a pair: every iteration runs the layer's side and the raw side once, in
// alternating order and on the same session, so that both see the same machine and the same
// server process; per side it keeps the wall time, the
// processor time of the thread (what the client itself costs, which other work on the machine
// does not inflate) and the requests sent to the server per call. The summary line of a pair
// gives the medians and ends with "cpu ratio N", the median of the rounds' layer/raw processor
// time ratios.
// Runs on the database the libpq environment names (PGHOST, PGDATABASE ...); it creates the
// schema korv_bench there.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

using namespace korv::db;

namespace {

const char* const Query =
    "select cod, nome, cidade, limite, nascimento, atualizado, ativo, obs from korv_bench.cliente order by "
    "cod";
constexpr int Calls = 1000;

Connection& layerConnection()
{
    static Connection connection;
    return connection;
}

// The raw side works on the layer's own session: the same server process answers both sides,
// so that how the machine schedules the two processes of a session never tells them apart.
PGconn* rawConnection()
{
    return layerConnection().handle();
}

void setUpData()
{
    layerConnection().executeScript(QStringLiteral(R"sql(
create schema if not exists korv_bench;
drop table if exists korv_bench.cliente;
create table korv_bench.cliente as
  select g as cod, 'Cliente ' || g as nome, 'Cidade ' || (g % 50) as cidade,
         (g * 1.2345)::numeric(19,4) as limite, date '1970-01-01' + g as nascimento,
         timestamp '2024-01-01 08:00' + g * interval '1 minute' as atualizado, g % 2 = 0 as ativo,
         repeat('x', 20) as obs
  from generate_series(1, 10000) g;
create or replace function korv_bench.stored_soma(a int, b numeric(19,4), out total numeric(19,4))
  language sql as 'select a + b';
)sql"));
}

QDate parseIsoDate(const char* p)
{
    auto digits = [p](int at, int n) {
        int v = 0;
        std::from_chars(p + at, p + at + n, v);
        return v;
    };
    return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
}

// --- The two sides of each pair: each returns the requests it sent to the server. ------------

quint64 walkLayer(Dataset& ds)
{
    const quint64 before = layerConnection().roundTrips();
    ds.open();
    Field& cod = ds.fieldByName(QStringLiteral("cod"));
    Field& nome = ds.fieldByName(QStringLiteral("nome"));
    Field& cidade = ds.fieldByName(QStringLiteral("cidade"));
    Field& limite = ds.fieldByName(QStringLiteral("limite"));
    Field& nascimento = ds.fieldByName(QStringLiteral("nascimento"));
    Field& atualizado = ds.fieldByName(QStringLiteral("atualizado"));
    Field& ativo = ds.fieldByName(QStringLiteral("ativo"));
    Field& obs = ds.fieldByName(QStringLiteral("obs"));
    qint64 sum = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        sum += cod.asInteger();
        sum += nome.asString().size() + cidade.asString().size() + obs.asString().size();
        sum += limite.asCurrency().raw();
        sum += nascimento.asDate().day();
        sum += atualizado.asDateTime().time().minute();
        sum += ativo.asBoolean();
    }
    benchmark::DoNotOptimize(sum);
    ds.close();
    return layerConnection().roundTrips() - before;
}

quint64 walkRaw()
{
    PGconn* conn = rawConnection();
    PGresult* r = PQexecPrepared(conn, "raw_walk", 0, nullptr, nullptr, nullptr, 0);
    const int rows = PQntuples(r);
    qint64 sum = 0;
    for (int i = 0; i < rows; ++i) {
        int cod = 0;
        std::from_chars(PQgetvalue(r, i, 0), PQgetvalue(r, i, 0) + PQgetlength(r, i, 0), cod);
        sum += cod;
        for (int c : {1, 2, 7})
            sum += QString::fromUtf8(PQgetvalue(r, i, c), PQgetlength(r, i, c)).size();
        sum += Currency::fromSqlText(PQgetvalue(r, i, 3), PQgetlength(r, i, 3))->raw();
        sum += parseIsoDate(PQgetvalue(r, i, 4)).day();
        const char* ts = PQgetvalue(r, i, 5);
        int hour = 0, minute = 0, second = 0;
        std::from_chars(ts + 11, ts + 13, hour);
        std::from_chars(ts + 14, ts + 16, minute);
        std::from_chars(ts + 17, ts + 19, second);
        sum += QDateTime(parseIsoDate(ts), QTime(hour, minute, second)).time().minute();
        sum += PQgetvalue(r, i, 6)[0] == 't';
    }
    benchmark::DoNotOptimize(sum);
    PQclear(r);
    return 1;
}

quint64 callsLayer(StoredProc& proc)
{
    const quint64 before = layerConnection().roundTrips();
    Currency total;
    for (int i = 0; i < Calls; ++i) {
        proc.paramByName(QStringLiteral("@A")).value = i;
        proc.paramByName(QStringLiteral("@B")).value = QVariant::fromValue(Currency::fromRaw(12345));
        proc.execute();
        total += proc.paramByName(QStringLiteral("@TOTAL")).asCurrency();
    }
    benchmark::DoNotOptimize(total);
    return layerConnection().roundTrips() - before;
}

quint64 callsRaw()
{
    PGconn* conn = rawConnection();
    Currency total;
    quint64 requests = 0;
    for (int i = 0; i < Calls; ++i) {
        const QByteArray a = QByteArray::number(i);
        const QByteArray b = Currency::fromRaw(12345).toSqlBytes();
        const char* values[] = {a.constData(), b.constData()};
        PGresult* r = PQexecPrepared(conn, "raw_proc", 2, values, nullptr, nullptr, 0);
        ++requests;
        total += *Currency::fromSqlText(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    benchmark::DoNotOptimize(total);
    return requests;
}

// --- Measuring a pair ---------------------------------------------------------------------------

struct Measure {
    double wallMs = 0;
    double cpuMs = 0;
    double roundTripsPerCall = 0;
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Measure measure(const std::function<quint64()>& side, int callsPerRun)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMs();
    const quint64 requests = side();
    Measure m;
    m.cpuMs = threadCpuMs() - cpuStart;
    m.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    m.roundTripsPerCall = double(requests) / callsPerRun;
    return m;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct PairSummary {
    std::vector<double> layerWall, rawWall, layerCpu, rawCpu, cpuRatio;
    double layerRoundTrips = 0, rawRoundTrips = 0;
};

std::map<std::string, PairSummary>& summaries()
{
    static std::map<std::string, PairSummary> all;
    return all;
}

// Runs both sides once per iteration, the layer first in even iterations and last in odd ones.
// The iteration's time is the layer's wall time; the counters hold the medians of both sides.
void runPair(benchmark::State& state, const char* pair, int callsPerRun, const std::function<quint64()>& layer,
             const std::function<quint64()>& raw)
{
    layer();  // the first run reads the catalogue and prepares: a session does that once
    raw();
    PairSummary& summary = summaries()[pair];
    summary = {};
    bool layerFirst = true;
    for (auto _ : state) {
        Measure l, r;
        if (layerFirst) {
            l = measure(layer, callsPerRun);
            r = measure(raw, callsPerRun);
        } else {
            r = measure(raw, callsPerRun);
            l = measure(layer, callsPerRun);
        }
        layerFirst = !layerFirst;
        state.SetIterationTime(l.wallMs / 1e3);
        summary.layerWall.push_back(l.wallMs);
        summary.rawWall.push_back(r.wallMs);
        summary.layerCpu.push_back(l.cpuMs);
        summary.rawCpu.push_back(r.cpuMs);
        summary.cpuRatio.push_back(r.cpuMs > 0 ? l.cpuMs / r.cpuMs : 0);
        summary.layerRoundTrips = l.roundTripsPerCall;
        summary.rawRoundTrips = r.roundTripsPerCall;
    }
    state.counters["layer_cpu_ms"] = median(summary.layerCpu);
    state.counters["raw_cpu_ms"] = median(summary.rawCpu);
    state.counters["raw_wall_ms"] = median(summary.rawWall);
    state.counters["cpu_ratio"] = median(summary.cpuRatio);
    state.counters["layer_round_trips"] = summary.layerRoundTrips;
    state.counters["raw_round_trips"] = summary.rawRoundTrips;
}

void BM_WalkQuery(benchmark::State& state)
{
    PQclear(PQprepare(rawConnection(), "raw_walk", Query, 0, nullptr));
    Dataset ds(&layerConnection(), QString::fromLatin1(Query));
    runPair(state, "BM_WalkQuery", 1, [&ds] { return walkLayer(ds); }, walkRaw);
}

void BM_ProcedureCalls(benchmark::State& state)
{
    PQclear(PQprepare(rawConnection(), "raw_proc", "select * from korv_bench.stored_soma($1::int4, $2::numeric)", 0,
                      nullptr));
    StoredProc proc(&layerConnection(), QStringLiteral("korv_bench.STORED_SOMA"));
    runPair(state, "BM_ProcedureCalls", Calls, [&proc] { return callsLayer(proc); }, callsRaw);
}

BENCHMARK(BM_WalkQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(101);
BENCHMARK(BM_ProcedureCalls)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(101);

// Console output plus, at the end, one summary line per pair.
class PairReporter : public benchmark::ConsoleReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        std::printf("load average %.2f, %.2f, %.2f; medians of the alternating rounds:\n", load[0], load[1], load[2]);
        for (const auto& [pair, s] : summaries()) {
            if (s.cpuRatio.empty())
                continue;
            std::printf("%-18s wall layer %.3f ms, raw libpq %.3f ms; round trips per call layer %.2f, raw %.2f; "
                        "processor layer %.3f ms, raw libpq %.3f ms, cpu ratio %.2f\n",
                        pair.c_str(), median(s.layerWall), median(s.rawWall), s.layerRoundTrips, s.rawRoundTrips,
                        median(s.layerCpu), median(s.rawCpu), median(s.cpuRatio));
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    try {
        setUpData();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot reach the database: %s\n", e.what());
        return 1;
    }
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
