// The commission movement's batch actions at a forwarder's volumes: among 1,000,000 commission
// entries, the agent QVB holds 5,000 pending entries of one week on notes of its city (delivered
// and invoiced) and the agent QVD 500 released ones. Measures "Verificar Pendentes" over the
// 5,000 in one call and the views reopened after it, "Recalcular" of the 500 through the
// editor's Alterar, Calcular and Gravar, the payment of the 5,000 once released (rolled back),
// and an agent's workbook of 2,000 rows read, stored and verified (rolled back). Reports the time
// of each and the requests sent ("round_trips"). Runs on the Korvelta database the libpq
// environment names; its first run adds the volumes and keeps them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "payables/modelo/UImportaComissao.h"
#include "payables/modelo/UMovimentoComissao.h"
#include "payables/modelo/UVisoesComissao.h"
#include "platform/db/Connection.h"
#include "platform/office/Planilha.h"

using korv::db::Connection;

namespace {

// Target for the whole entries table, not for one insert: preencheVolume tops the table up to this
// number after adding the entries of QVB and QVD.
constexpr int kTotalLancamentos = 1000000;
constexpr int kPendentes = 5000;
constexpr int kLiberadas = 500;
constexpr int kLinhasPlanilha = 2000;
// The bench's notes are numbered from kNdBase + 1 to kNdBase + kPendentes. The entries of both
// agents and the rows of the workbook point at these numbers, so the script and the workbook must
// go on sharing this base.
constexpr int kNdBase = 96000000;

// The search path belongs to the settings the connection is built with, so it is in place before
// the first statement. The statement timeout is set to 0, which PostgreSQL takes as no limit,
// since the fill and the batch actions can run long.
Connection& conexaoBench()
{
    static Connection conexao([] {
        korv::db::ConnectionSettings settings;
        settings.searchPath = QStringLiteral("comissao_agentes, dbo, public");
        return settings;
    }());
    if (!conexao.isOpen()) {
        conexao.open();
        conexao.setStatementTimeout(0);
    }
    return conexao;
}

// The entries of QVB act as the mark of a finished fill: once there are 5,000, the function
// returns before the top-up and the analyze as well. The inserts skip rows that conflict with
// existing ones, so the script can run over a database that already holds part of them.
void preencheVolume(Connection& c)
{
    if (c.queryValue(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao where sig_agente = 'QVB'")).toLongLong()
        >= kPendentes)
        return;
    std::fprintf(stderr, "bench_payables_acoes: adding the agents QVB and QVD, their notes and entries (once)...\n");
    // The totals of QVB agree with the tariff inserted above them. For i = 20 the weight is 5 + 20
    // = 25; weight band 3 covers 20 to 29.9999 at a value of 3, and the integer division gives 1 +
    // 25 / 10 = 3, so the total is 75. QVD's entries carry weight and total 1 on notes weighing 5
    // to 44, which leaves the recalculation something to change. Keep the space after each SQL
    // modulo sign: QString::arg would take a percent sign followed directly by a digit as a
    // placeholder.
    c.executeScript(QStringLiteral(
        "insert into dbo.agente (sigla, nome) values ('QVB', 'AGENTE BENCH LOTE'), ('QVD', 'AGENTE BENCH RECALCULO') "
        "  on conflict do nothing;"
        "insert into dbo.cidade (codigo, descricao, sig_estado) values (97003, 'BENCHLOTE', 'SP') on conflict do nothing;"
        "insert into dbo.tarcomistransp_destino values ('QVB', 97003, 'BENCHLOTE', 'SP'), ('QVD', 97003, 'BENCHLOTE', 'SP') "
        "  on conflict do nothing;"
        "insert into dbo.tarcomistransp_vigencia values ('QVB', 97003, '2020-01-01', 0, 40, 10, 2.5, 0), "
        "  ('QVD', 97003, '2020-01-01', 0, 40, 10, 2.5, 0) on conflict do nothing;"
        "insert into dbo.tarcomistransp_peso select a, 97003, '2020-01-01', i, (i - 1) * 10, i * 10 - 0.0001, i, 'N', null "
        "  from generate_series(1, 50) i, (values ('QVB'), ('QVD')) x (a) on conflict do nothing;"
        // Delivered and invoiced notes of the agents' city, one week of March 2026.
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_nome, valor_tot_frete_nd, "
        "  data_emissao, rem_siglaaerea, dest_siglaaerea, local_coleta_cod_cidade, local_entrega_cod_cidade, quant_tot_pesotaxado, "
        "  valor_tot_nota_fiscal, ext_data_entrega_realizada, ext_cod_fatura) "
        "select 1, %1 + i, 'SAO', 'E', 'C', 'REM BENCH', 100, timestamp '2026-03-02' + (i % 7) * interval '1 day', 'GRU', 'CNF', "
        "  97001, 97003, 5 + i % 40, 1000, timestamp '2026-03-12', 1 from generate_series(1, %2) i on conflict do nothing;"
        "insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, "
        "  periodo_final, peso_taxado, vl_tx_comissao, tot_valores, comissao_ref, status, situacao, liberado_para_pgto, verifica) "
        "select 'QVB', i, 1, %1 + i, date '2026-03-01', date '2026-03-07', 5 + i % 40, 0, (5 + i % 40) * (1 + (5 + i % 40) / 10), 'E', "
        "  'P', 'PENDENTE', false, 'SIM' from generate_series(1, %2) i on conflict do nothing;"
        "insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, "
        "  periodo_final, peso_taxado, vl_tx_comissao, tot_valores, comissao_ref, status, situacao, liberado_para_pgto, verifica) "
        "select 'QVD', i, 1, %1 + i, date '2026-03-01', date '2026-03-07', 1, 1, 1, 'E', 'P', 'LIBERADO', true, 'SIM' "
        "  from generate_series(1, %3) i on conflict do nothing;"
        "insert into comissao_agentes.movimentocomissao_sequencia values ('QVB', %2), ('QVD', %3) on conflict (sig_agente) do "
        "  update set ultima = greatest(excluded.ultima, movimentocomissao_sequencia.ultima);")
                        .arg(kNdBase)
                        .arg(kPendentes)
                        .arg(kLiberadas));
    // What is still lacking to the target: with only the 5,500 entries of QVB and QVD in the
    // table, 994,500. A table already at or above the target gives zero or less and gets no more
    // rows.
    const qint64 outros = kTotalLancamentos
                          - c.queryValue(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao")).toLongLong();
    // The filler is spread evenly over the agents Z00 to Z99 and cycles through the statuses P, B
    // and D, so it adds bulk to the table without touching what QVB and QVD hold.
    if (outros > 0)
        c.executeScript(QStringLiteral(
            "insert into dbo.agente (sigla, nome) select 'Z' || lpad(i::text, 2, '0'), 'AGENTE BENCH OUTRO ' || i "
            "  from generate_series(0, 99) i on conflict do nothing;"
            "insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, "
            "  periodo_final, tot_valores, comissao_ref, status, situacao, liberado_para_pgto) "
            "select 'Z' || lpad((i % 100)::text, 2, '0'), 2000000 + i, 1, 80000000 + i, date '2025-01-05', date '2025-01-11', 25, "
            "  'C', (array['P', 'B', 'D'])[1 + i % 3], 'LIBERADO', i % 2 = 0 from generate_series(1, %1) i on conflict do nothing;")
                            .arg(outros));
    // After a bulk load the planner's statistics are out of date; without a refresh the measured
    // queries could get plans made for a much smaller table.
    c.execute(QStringLiteral("analyze comissao_agentes.movimentocomissao"));
    c.execute(QStringLiteral("analyze dbo.nota_despacho"));
}

// The way into the volume: the first call fills the database, so each bench calls this before its
// measured loop. One object serves all benches and lives until the process ends. The agent is
// selected again only when it differs from the current one, which keeps that work out of repeated
// calls.
TMovimentoComissao& movimento(const QString& agente)
{
    static TMovimentoComissao* m = [] {
        preencheVolume(conexaoBench());
        return new TMovimentoComissao(&conexaoBench(), &conexaoBench(), SessaoComissao{QStringLiteral("BENCH")});
    }();
    if (m->Agente != agente)
        m->SelecionaAgente(agente);
    return *m;
}

// Runs acao once per iteration and expects it to return a row count. Both counters hold the
// figures of the last iteration, and round_trips takes in each request acao sends, including its
// own begin, rollback or counting query.
template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& c = conexaoBench();
    double viagens = 0, linhas = 0;
    for (auto _ : state) {
        const quint64 antes = c.roundTrips();
        linhas = double(acao());
        viagens = double(c.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["rows"] = linhas;
}

// Entries released but not yet paid. Its query runs inside the measured action, so it adds to the
// time and to round_trips.
int contaLiberadas(const char* agente)
{
    return conexaoBench()
        .queryValue(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao where sig_agente = :a and status = 'P' "
                                   "and liberado_para_pgto"),
                    {QLatin1String(agente)})
        .toInt();
}

}  // namespace

// "Verificar Pendentes": the 5,000 pending entries of QVB in one call.
static void BM_VerificarPendentes5000(benchmark::State& state)
{
    // Nothing here undoes the verification, unlike the payment and workbook benches below, so an
    // iteration meets the entries as the previous one left them.
    TMovimentoComissao& m = movimento(QStringLiteral("QVB"));
    mede(state, [&] {
        m.VerificarEntradas(QStringLiteral("P"));
        return contaLiberadas("QVB");
    });
}
BENCHMARK(BM_VerificarPendentes5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The views the verification reopens for the agent.
static void BM_VisoesAposVerificar(benchmark::State& state)
{
    // Called for its effects alone: it makes sure the volume exists, and the returned object is
    // not needed.
    movimento(QStringLiteral("QVB"));
    // Static because the library may call this function several times while it looks for a
    // suitable number of iterations; the views are then built once.
    static TVisoesComissao* v = new TVisoesComissao(&conexaoBench());
    v->Agente = QStringLiteral("QVB");
    mede(state, [&] {
        int linhas = 0;
        for (korv::db::Dataset* d : std::initializer_list<korv::db::Dataset*>{v->Pendente, v->Liberado, v->Pagos, v->TotalGeral, v->Banido,
                                                                            v->Lancamentos, v->TotalLancamentos, v->OutrosPagos,
                                                                            v->Documentos}) {
            // Opens the nine views one after another and adds up their rows. The two calls after
            // the loop are part of the measured time but not of the row count.
            v->AbreVisaoAgente(d);
            linhas += d->recordCount();
        }
        v->DocumentoMudou();
        v->AbrePassivo(false);
        return linhas;
    });
}
BENCHMARK(BM_VisoesAposVerificar)->Unit(benchmark::kMillisecond);

// "Recalcular" of QVD's 500 released entries through the editor.
static void BM_Recalcular500(benchmark::State& state)
{
    // A single iteration, since the recalculation is not rolled back and a second one would meet
    // entries already recalculated. The rows counter shows the constant 500, not a number read
    // from the database.
    TMovimentoComissao& m = movimento(QStringLiteral("QVD"));
    mede(state, [&] {
        m.Recalcular(QStringLiteral("L"), QStringLiteral("QVD"));
        return kLiberadas;
    });
}
BENCHMARK(BM_Recalcular500)->Unit(benchmark::kMillisecond)->Iterations(1);

// The payment of QVB's week once its 5,000 entries are released, rolled back.
static void BM_Pagamento5000(benchmark::State& state)
{
    TMovimentoComissao& m = movimento(QStringLiteral("QVB"));
    Connection& c = conexaoBench();
    // The whole action runs between begin and rollback on the connection that movimento was built
    // with, so the release and the payment vanish and the next iteration finds the same 5,000
    // unpaid entries.
    mede(state, [&] {
        c.execute(QStringLiteral("begin"));
        c.execute(QStringLiteral("update comissao_agentes.movimentocomissao set liberado_para_pgto = true where sig_agente = 'QVB'"));
        // Taken after begin and the release, so payment_round_trips covers Pagar alone, while
        // round_trips also includes the statements around it.
        const quint64 antes = c.roundTrips();
        TMovimentoComissao::Pagamento p;
        // The same period as the entries in the volume script; the two must change together or the
        // payment finds nothing of this week.
        p.inicio = QDate(2026, 3, 1);
        p.fim = QDate(2026, 3, 7);
        p.descricao = QStringLiteral("BENCH");
        p.dataPagamento = QDate(2026, 3, 20);
        m.Pagar(p);
        state.counters["payment_round_trips"] = double(c.roundTrips() - antes);
        // Status B marks the paid entries. They must be counted before the rollback, which takes
        // the status back.
        const int pagas = c.queryValue(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao "
                                                      "where sig_agente = 'QVB' and status = 'B'"))
                              .toInt();
        c.execute(QStringLiteral("rollback"));
        return pagas;
    });
}
BENCHMARK(BM_Pagamento5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// An agent's workbook of 2,000 rows: read, stored and verified, rolled back.
static void BM_PlanilhaAgente2000(benchmark::State& state)
{
    movimento(QStringLiteral("QVB"));
    Connection& c = conexaoBench();
    static QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("agente.xlsx"));
    // The sheet is laid out by position: four title rows, the period in row 5, the agent in row 6,
    // and the resize pads with blanks up to row 9. The data therefore starts in row 10 and ends in
    // row 2009, with TOTAL in row 2010. A heading added here must come out of the padding.
    std::vector<std::vector<QVariant>> celulas(4, std::vector<QVariant>{QStringLiteral("EXTRATO")});
    celulas.push_back({QStringLiteral("Período"), QStringLiteral("01/03/2026"), QString(), QString(), QStringLiteral("07/03/2026")});
    celulas.push_back({QStringLiteral("Agente"), QStringLiteral("qvb")});
    celulas.resize(9, std::vector<QVariant>{QString()});
    // Each row names a note of the volume and repeats the weight formula of the script: i = 20
    // gives note 96000020 with weight 25 in both places.
    for (int i = 1; i <= kLinhasPlanilha; ++i)
        celulas.push_back({1, kNdBase + i, QStringLiteral("GRU"), QStringLiteral("CNF"), QString(), QString(), 5.0 + i % 40, 10.0, 0.0,
                           0.0, 0.0, 10.0});
    celulas.push_back({QStringLiteral("TOTAL")});
    korv::office::GravaPlanilhaXlsx(arquivo, QStringLiteral("Plan1"), celulas);
    // The workbook is written once, before the loop; reading it is part of each iteration. The
    // rollback removes the stored rows, so each iteration imports into the same state.
    mede(state, [&] {
        c.execute(QStringLiteral("begin"));
        const PlanilhaComissaoAgente planilha = LePlanilhaComissaoAgente(korv::office::LePlanilha(arquivo));
        GravaPlanilhaComissaoAgente(c, planilha, QStringLiteral("BENCH"));
        c.execute(QStringLiteral("rollback"));
        return int(planilha.linhas.size());
    });
}
BENCHMARK(BM_PlanilhaAgente2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// No volume is prepared here. Each bench does it through movimento, so a run filtered down to one
// bench still finds its data.
int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
