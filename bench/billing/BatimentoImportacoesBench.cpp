// Fiscal matching and the two invoice imports at a forwarder's volumes: the search for a client
// with 50,000 invoiced NDs in the period among 500,000 notes; a SIT file of 100,000 lines staged,
// and a run of 2,000 of them (invoices a second); a paid-documents sheet of 20,000 rows staged
// and matched; and 2,000 invoices generated from it (one per due date, rolled back after each
// run). Reports the time of each and the requests sent ("round_trips"). Runs on the Korvelta
// database the libpq environment names; its first run adds the notes, the invoices and their
// items, and keeps them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <cstdio>

#include "billing/modelo/UAjusteFiscal.h"
#include "billing/modelo/UImportaFaturaSIT.h"
#include "billing/modelo/UImportaFaturas.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

const QString kCliente = QStringLiteral("11222333000181");
constexpr int kNotas = 500000;
constexpr int kNotasCliente = 50000;  // invoiced to the client, 100 per invoice, in the last 30 days
// The numbers start one above this base. 60000001 to 60050000 are the client's invoiced notes, the
// rest up to 60500000 are not invoiced, and the sheet benchmarks take 60050001 to 60070000 from
// those.
constexpr int kPrimeiraNota = 60000000;
constexpr int kPrimeiraFatura = 8000000;

// The settings are built by a lambda called on the spot, because the static connection is
// constructed once. The session is prepared right after opening: timeout 0 lets the long fill run
// without a limit.
Connection& conexaoBench()
{
    static Connection conexao([] {
        korv::db::ConnectionSettings settings;
        settings.searchPath = QStringLiteral("dbo, public");
        return settings;
    }());
    if (!conexao.isOpen()) {
        conexao.open();
        conexao.setStatementTimeout(0);
        conexao.execute(QStringLiteral("select dbo.vincula_identidade(1, 'BENCH')"));
    }
    return conexao;
}

// Adds the volumes at most once. The static flag spares later benchmarks of the same process the
// query, and the count below spares later runs of the program the fill.
void preenche(Connection& conexao)
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    // The invoice items are the last rows the script inserts, so a full count of them stands for
    // the notes and invoices too.
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.faturaitem where num_nd > :p"), {kPrimeiraNota})
            .toInt() >= kNotasCliente)
        return;
    std::fprintf(stderr, "bench_billing_batimento: adding %d notes and %d invoices (once)...\n", kNotas, kNotasCliente / 100);
    // Note i of the client goes to invoice 8000000 + 1 + (i - 1) / 100: note 100 falls in 8000001
    // and note 101 in 8000002. Later notes rotate through the clients and get no invoice. "on
    // conflict do nothing" lets the script run over rows already there. The modulo signs need the
    // space after them, since arg() would read "%500" as a placeholder.
    conexao.executeScript(QStringLiteral(
        "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, status_pcbi) "
        "select 2, %3 + i, '%4', 'P' from generate_series(1, %2 / 100) i on conflict do nothing;"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
        "  valor_tot_frete_nd, data_emissao, ext_cod_fatura, cod_grupoempresa_fat, tipo_tabela) "
        "select 2, %5 + i, 'BHZ', 'E', 'C', case when i <= %2 then '%4' else c.cnpjs[1 + i % c.n] end, 10 + i % 500, "
        "  localtimestamp - make_interval(days => i % 30), case when i <= %2 then %3 + 1 + (i - 1) / 100 end, "
        "  case when i <= %2 then 2 end, 'A' "
        "  from generate_series(1, %1) i "
        "  cross join (select array_agg(codigo_cnpj_cpf order by codigo_cnpj_cpf) as cnpjs, count(*)::integer as n from dbo.cliente) c "
        "on conflict do nothing;"
        "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) "
        "select n.cod_grupoempresa_fat, n.ext_cod_fatura, n.cod_grupoempresa, n.numero_nd from dbo.nota_despacho n "
        " where n.numero_nd between %5 + 1 and %5 + %2 on conflict do nothing;"
        "analyze dbo.nota_despacho; analyze dbo.fatura; analyze dbo.faturaitem;")
                              .arg(kNotas)
                              .arg(kNotasCliente)
                              .arg(kPrimeiraFatura)
                              .arg(kCliente)
                              .arg(kPrimeiraNota));
}

// Runs an action that needs no untimed step of its own. The fill comes before the loop, so it
// never enters the time or the count, and the requests reported are those of the last run.
template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& conexao = conexaoBench();
    preenche(conexao);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        acao(conexao);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}

// Builds the period as the text the search takes, for example "01/03/2026 à 31/03/2026".
QString periodo30()
{
    return QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
           + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// The selection rows are removed after each search, outside the time and the round trips.
void BM_BuscaAjusteFiscal50000Nds(benchmark::State& state)
{
    // Has its own loop instead of using mede(), because the clock must stop for the delete between
    // searches.
    Connection& conexao = conexaoBench();
    preenche(conexao);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        TAjusteFiscal ajuste(conexao);
        ajuste.Busca(kCliente, QStringLiteral("1000000"), periodo30());
        benchmark::DoNotOptimize(ajuste.TotalND());
        viagens = double(conexao.roundTrips() - antes);
        state.PauseTiming();
        conexao.execute(QStringLiteral("delete from tempdb.total_parcial"));
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_BuscaAjusteFiscal50000Nds)->Unit(benchmark::kMillisecond);

QStringList linhasSIT(int quantas)
{
    // The widths pair with the fields below by position, so both lists must change together. They
    // add up to lines of 165 characters.
    static const int larguras[] = {3, 6, 4, 2, 14, 50, 4, 8, 8, 8, 8, 14, 14, 14, 8};
    QStringList linhas;
    for (int i = 0; i < quantas; ++i) {
        // The second field is the line's index padded to six digits, 42 becoming 000042, so it
        // does not repeat within a million lines.
        const QStringList campos{QStringLiteral("FAT"), QStringLiteral("%1").arg(i % 1000000, 6, 10, QLatin1Char('0')),
                                 QStringLiteral("SAO1"), QStringLiteral("BB"), kCliente, QStringLiteral("ACME"),
                                 QStringLiteral("C"), QStringLiteral("01122026"), QStringLiteral("31122026"),
                                 QStringLiteral("01112026"), QStringLiteral("30112026"), QStringLiteral("150000"),
                                 QStringLiteral("5000"), QStringLiteral("145000"), QStringLiteral("3")};
        QString linha;
        // The last argument of leftJustified() cuts a value longer than its width, which keeps the
        // following fields in their columns.
        for (int c = 0; c < 15; ++c)
            linha += campos.at(c).leftJustified(larguras[c], QLatin1Char(' '), true);
        linhas << linha;
    }
    return linhas;
}

// The lines are built once, untimed. Each run reserves the import, stages and releases it, so the
// time includes taking and giving back the reservation.
void BM_EncenaSIT100000Linhas(benchmark::State& state)
{
    const QStringList linhas = linhasSIT(100000);
    mede(state, [&linhas](Connection& conexao) {
        ReservaImportacaoSIT(conexao);
        EncenaLinhasSIT(conexao, linhas);
        LiberaImportacaoSIT(conexao);
    });
}
BENCHMARK(BM_EncenaSIT100000Linhas)->Unit(benchmark::kMillisecond);

// The run commits invoice by invoice, so its invoices are removed afterwards.
void BM_ExecutaSIT2000Faturas(benchmark::State& state)
{
    const QStringList linhas = linhasSIT(2000);
    Connection& conexao = conexaoBench();
    preenche(conexao);
    for (auto _ : state) {
        state.PauseTiming();
        // The lines are staged and prepared again before each run, with the clock stopped, and the
        // reservation is released before the procedure is called.
        ReservaImportacaoSIT(conexao);
        EncenaLinhasSIT(conexao, linhas);
        PreparaExecucaoSIT(conexao);
        LiberaImportacaoSIT(conexao);
        state.ResumeTiming();
        // PostgreSQL lets a procedure commit only when it is called outside a transaction block,
        // so this run cannot be wrapped in one and rolled back.
        conexao.execute(QStringLiteral("call dbo.stored_importa_fatura_sit(1)"));
        state.PauseTiming();
        conexao.execute(QStringLiteral("delete from dbo.fatura where observacao like 'Fatura SIT%'"));
        state.ResumeTiming();
    }
    // The library multiplies the 2,000 by the runs and divides by the time: two runs in 10 seconds
    // give 400 invoices a second. UseRealTime makes that wall-clock time, as the work is done in
    // the server and not in this process.
    state.counters["faturas_por_s"] = benchmark::Counter(2000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExecutaSIT2000Faturas)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// 20,000 rows: 2,000 due dates of 10 of the client's notes each.
std::vector<LinhaPlanilhaFaturas> planilha()
{
    // The amount repeats the formula of the fill, so it equals the freight of the note: row 0
    // names note 60050001, and 10 + 50001 % 500 is 11 in both places. Rows 0 to 9 fall due on
    // 01/01/2027, rows 10 to 19 a day later.
    std::vector<LinhaPlanilhaFaturas> linhas;
    const QDate base(2027, 1, 1);
    for (int i = 0; i < 20000; ++i)
        linhas.push_back({.datavenc = base.addDays(i / 10).toString(QStringLiteral("dd/MM/yyyy")),
                          .referencia = QString::number(kPrimeiraNota + kNotasCliente + 1 + i),
                          .montante = QString::number(10 + (kNotasCliente + 1 + i) % 500),
                          .valido = true});
    return linhas;
}

// The sheet is built once, outside the time, and staged under the user BENCH, apart from the
// BENCHF rows of the generation below.
void BM_CarregaPlanilha20000Linhas(benchmark::State& state)
{
    const auto linhas = planilha();
    mede(state, [&linhas](Connection& conexao) {
        benchmark::DoNotOptimize(EncenaPlanilhaFaturas(conexao, QStringLiteral("BENCH"), kCliente, linhas));
    });
}
BENCHMARK(BM_CarregaPlanilha20000Linhas)->Unit(benchmark::kMillisecond);

void BM_Gera2000FaturasDaPlanilha(benchmark::State& state)
{
    const auto linhas = planilha();
    Connection& conexao = conexaoBench();
    preenche(conexao);
    // The sheet's notes are paid by the client and not invoiced.
    conexao.execute(QStringLiteral("update dbo.nota_despacho set rem_cod_cnpj_cpf = :c, cif_fob = 'C' "
                                   "where cod_grupoempresa = 2 and numero_nd between :a and :b"),
                    {kCliente, kPrimeiraNota + kNotasCliente + 1, kPrimeiraNota + kNotasCliente + 20000});
    for (auto _ : state) {
        state.PauseTiming();
        // Staged before the transaction begins, so the rollback undoes the invoices and not the
        // staged rows. The user name must match the one passed to the function below.
        EncenaPlanilhaFaturas(conexao, QStringLiteral("BENCHF"), kCliente, linhas);
        conexao.begin();
        state.ResumeTiming();
        conexao.execute(QStringLiteral("select count(*) from dbo.stored_importa_ctrcs_faturadas_intelig('F', 'BENCHF', :c)"),
                        {kCliente});
        state.PauseTiming();
        // Frees the notes again; otherwise the second run would find them already invoiced.
        conexao.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Gera2000FaturasDaPlanilha)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    // The database is not touched here: each benchmark opens the connection and fills the volumes
    // when it runs, so listing the benchmarks needs no database.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
