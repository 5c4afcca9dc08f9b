// The data-access layer against raw libpq doing the same work in the same run: a 10,000-row
// query walked field by field, and 1,000 calls of a small procedure. Prints both and their ratio.
// Runs on the database the libpq environment names (PGHOST, PGDATABASE ...); it creates the
// schema korv_bench there.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <charconv>
#include <cstdio>
#include <map>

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

PGconn* rawConnection()
{
    static PGconn* conn = PQconnectdb("");
    return conn;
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

void BM_WalkQuery_Layer(benchmark::State& state)
{
    Dataset ds(&layerConnection(), QString::fromLatin1(Query));
    for (auto _ : state) {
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
    }
}

void BM_WalkQuery_RawLibpq(benchmark::State& state)
{
    PGconn* conn = rawConnection();
    PGresult* prep = PQprepare(conn, "raw_walk", Query, 0, nullptr);
    PQclear(prep);
    for (auto _ : state) {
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
    }
}

void BM_ProcedureCalls_Layer(benchmark::State& state)
{
    StoredProc proc(&layerConnection(), QStringLiteral("korv_bench.STORED_SOMA"));
    for (auto _ : state) {
        Currency total;
        for (int i = 0; i < Calls; ++i) {
            proc.paramByName(QStringLiteral("@A")).value = i;
            proc.paramByName(QStringLiteral("@B")).value = QVariant::fromValue(Currency::fromRaw(12345));
            proc.execute();
            total += proc.paramByName(QStringLiteral("@TOTAL")).asCurrency();
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_ProcedureCalls_RawLibpq(benchmark::State& state)
{
    PGconn* conn = rawConnection();
    PQclear(PQprepare(conn, "raw_proc", "select * from korv_bench.stored_soma($1::int4, $2::numeric)", 0,
                      nullptr));
    for (auto _ : state) {
        Currency total;
        for (int i = 0; i < Calls; ++i) {
            const QByteArray a = QByteArray::number(i);
            const QByteArray b = Currency::fromRaw(12345).toSqlText().toLatin1();
            const char* values[] = {a.constData(), b.constData()};
            PGresult* r = PQexecPrepared(conn, "raw_proc", 2, values, nullptr, nullptr, 0);
            total += *Currency::fromSqlText(PQgetvalue(r, 0, 0));
            PQclear(r);
        }
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_WalkQuery_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkQuery_RawLibpq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcedureCalls_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcedureCalls_RawLibpq)->Unit(benchmark::kMillisecond);

// Console output plus, at the end, the layer/raw ratio of each pair.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* pair : {"BM_WalkQuery", "BM_ProcedureCalls"}) {
            const std::string base(pair);
            const double layer = m_times[base + "_Layer"];
            const double raw = m_times[base + "_RawLibpq"];
            if (raw > 0)
                std::printf("%-18s layer %.3f ms, raw libpq %.3f ms, ratio %.2f\n", pair, layer, raw,
                            layer / raw);
        }
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (PQstatus(rawConnection()) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot reach the database: %s", PQerrorMessage(rawConnection()));
        return 1;
    }
    setUpData();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
