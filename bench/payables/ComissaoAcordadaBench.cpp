// The agreed commissions at a forwarder's volumes: 1,000,000 agreements of one company group
// searched by ND digits and by a value range, one ND read for an agreement, a batch of 5,000 NDs
// generated (rolled back), the validation status of every agent over 1,000,000 commission
// entries and a seller's 20,000 clients. Reports the time of each and the requests sent
// ("round_trips"). Runs on the Korvelta database the libpq environment names; its first run adds
// the volumes and keeps them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "payables/tela/UPeqComissaoAcordada.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

// Both the number of agreements inserted and the mark by which preencheVolume knows that the fill
// was done.
constexpr int kAcordos = 1000000;
constexpr int kNdsLote = 5000;
// The batch's notes are numbered from 96000001 to 96005000, far above the agreements' NDs of 1 to
// 1,000,000, so the script gives none of them an agreement.
constexpr int kNdBase = 96000000;
constexpr int kLancamentos = 1000000;
constexpr int kClientesVendedor = 20000;

// Shared by the fill and all benches. The statement timeout is set to 0, no limit in PostgreSQL,
// since the fill inserts millions of rows.
Connection& conexaoBench()
{
    static Connection conexao;
    if (!conexao.isOpen()) {
        conexao.open();
        conexao.setStatementTimeout(0);
    }
    return conexao;
}

// Looks at the agreements of group 1 alone: once there are 1,000,000, the other volumes count as
// present too. The inserts skip conflicting rows, so the script can run again over part of its own
// data.
void preencheVolume(Connection& c)
{
    if (c.queryValue(QStringLiteral("select count(*) from dbo.comissao_acordada where grp_emp = 1")).toLongLong() >= kAcordos)
        return;
    std::fprintf(stderr, "bench_payables_comissao_acordada: adding the volumes (once)...\n");
    // The agreed values follow (i % 5000) / 10, from 0.0 to 499.9, so each value occurs 200 times
    // among the 1,000,000 agreements. Of the entries, every third is pending and the others are
    // paid, spread over the agents Y00 to Y99. The numbered placeholders are filled in ascending
    // order by the arg calls below; the SQL modulo signs need the space after them so as not to be
    // read as placeholders.
    c.executeScript(QStringLiteral(
        "insert into dbo.agente (sigla, nome) values ('QAC', 'AGENTE BENCH ACORDO') on conflict do nothing;"
        "insert into dbo.comissao_acordada (nr_nd, grp_emp, comissao_ref, valor_acordado, valor_desconto, data_servico, rem_cnpj,"
        "  dest_cnpj, sig_agente) "
        "select i, 1, (array['C', 'E', 'A'])[1 + i % 3], (i % 5000) / 10.0, 0, timestamp '2026-01-01', '11222333000181',"
        "  '60123456000170', 'QAC' from generate_series(1, %1) i on conflict do nothing;"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf,"
        "  dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea, quant_tot_pesoreal) "
        "select 1, %2 + i, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 100, timestamp '2026-05-01', 'GRU', 'CNF', 10"
        "  from generate_series(1, %3) i on conflict do nothing;"
        "insert into dbo.comissao_acordada_lote (id_comissao_acordada_lote, valor_acordado, justificativa) "
        "  values (960000, 25, 'BENCH') on conflict do nothing;"
        "insert into dbo.comissao_acordada_lote_nota_despacho select 960000, 1, %2 + i from generate_series(1, %3) i"
        "  on conflict do nothing;"
        "insert into dbo.agente (sigla, nome) select 'Y' || lpad(i::text, 2, '0'), 'AGENTE BENCH STATUS ' || i "
        "  from generate_series(0, 99) i on conflict do nothing;"
        "insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial,"
        "  periodo_final, tot_valores, comissao_ref, status, situacao, liberado_para_pgto) "
        "select 'Y' || lpad((i % 100)::text, 2, '0'), 2000000 + i, 1, 70000000 + i, date '2025-01-05' + (i % 300),"
        "  date '2025-01-11' + (i % 300), 25, 'C', (array['P', 'B', 'B'])[1 + i % 3], 'LIBERADO', false"
        "  from generate_series(1, %4) i on conflict do nothing;"
        "insert into dbo.vendedor (codigo, nome, perc_comissao) values (960, 'VENDEDOR BENCH', 2) on conflict do nothing;"
        "insert into dbo.cliente (codigo_cnpj_cpf, nome) select lpad((96000000000000 + i)::text, 14, '0'),"
        "  'CLIENTE BENCH VENDEDOR ' || i from generate_series(1, %5) i on conflict do nothing;"
        "insert into dbo.vendedor_cliente select 960, lpad((96000000000000 + i)::text, 14, '0'), 2"
        "  from generate_series(1, %5) i on conflict do nothing;")
                        .arg(kAcordos)
                        .arg(kNdBase)
                        .arg(kNdsLote)
                        .arg(kLancamentos)
                        .arg(kClientesVendedor));
    // Refreshes the planner's statistics after the bulk load, so that the queries are planned for
    // the real table sizes.
    for (const char* tabela : {"dbo.comissao_acordada", "dbo.nota_despacho", "comissao_agentes.movimentocomissao", "dbo.cliente",
                               "dbo.vendedor_cliente"})
        c.execute(QStringLiteral("analyze %1").arg(QLatin1String(tabela)));
}

// Fills the database on the first call and afterwards just hands out the connection, so the
// measured actions can call it freely.
Connection& volumes()
{
    static bool feito = false;
    if (!feito) {
        preencheVolume(conexaoBench());
        feito = true;
    }
    return conexaoBench();
}

// Calls volumes() before the loop, which keeps the fill out of the time. acao returns a row count;
// the counters show the last iteration.
template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& c = volumes();
    double viagens = 0, linhas = 0;
    for (auto _ : state) {
        const quint64 antes = c.roundTrips();
        linhas = double(acao());
        viagens = double(c.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["rows"] = linhas;
}

// Runs the SQL and values a search was built with and returns the number of rows. The dataset is
// local, so each call opens the search anew.
int abre(Connection& c, const PesquisaComissaoAcordada& pesquisa)
{
    korv::db::Dataset d(&c, pesquisa.sql);
    d.setParamValues(pesquisa.valores);
    d.open();
    return d.recordCount();
}

}  // namespace

// "Localizar" by ND digits, rare (6 digits) and common (2 digits), and by a value range.
static void BM_LocalizarPorNdRaro(benchmark::State& state)
{
    // The digits 54321 occur in 20 of the NDs from 1 to 1,000,000, for example 54321, 154321 and
    // 543210.
    mede(state, [] { return abre(volumes(), MontaPesquisaComissaoAcordada("1", "54321", "", "")); });
}
BENCHMARK(BM_LocalizarPorNdRaro)->Unit(benchmark::kMillisecond);
static void BM_LocalizarPorNdComum(benchmark::State& state)
{
    // The digits 12 occur in 49,401 of the same NDs, so this search has far more candidates than
    // the one above.
    mede(state, [] { return abre(volumes(), MontaPesquisaComissaoAcordada("1", "12", "", "")); });
}
BENCHMARK(BM_LocalizarPorNdComum)->Unit(benchmark::kMillisecond);
static void BM_LocalizarPorFaixaDeValor(benchmark::State& state)
{
    // The limits are typed as on the screen, with a decimal comma. The range spans the six values
    // 100.0 to 100.5, which is 6 x 200 = 1,200 agreements of the script when both ends count.
    mede(state, [] { return abre(volumes(), MontaPesquisaComissaoAcordada("1", "", "100,00", "100,50")); });
}
BENCHMARK(BM_LocalizarPorFaixaDeValor)->Unit(benchmark::kMillisecond);

// The ND an agreement takes its data from, in one query.
static void BM_CarregaDadosND(benchmark::State& state)
{
    mede(state, [] {
        korv::db::Dataset d(&volumes(), QStringLiteral("select * from dbo.comissao_acordada_dados_nd(:g, :n)"));
        // Group 1 and note 96002500, from the middle of the batch's notes. The values are given in
        // the order of :g and :n.
        d.setParamValues({1, kNdBase + 2500});
        d.open();
        return d.recordCount();
    });
}
BENCHMARK(BM_CarregaDadosND)->Unit(benchmark::kMillisecond);

// "&Gerar Acordos" of a batch of 5,000 NDs, rolled back.
static void BM_GerarAcordos5000(benchmark::State& state)
{
    Connection& c = volumes();
    // The rollback takes the generated agreements back, so each iteration generates for the same
    // 5,000 notes. Both begin and rollback are part of the time and of the round trips.
    mede(state, [&] {
        c.execute(QStringLiteral("begin"));
        // 960000 is the batch the volume script creates; its notes are tied to it there.
        const int gerados = c.queryValue(QStringLiteral("select dbo.stored_gerar_comissao_acordada_lote(960000)")).toInt();
        c.execute(QStringLiteral("rollback"));
        return gerados;
    });
}
BENCHMARK(BM_GerarAcordos5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The validation status of every agent over the 1,000,000 entries.
static void BM_StatusTodosAgentes(benchmark::State& state)
{
    mede(state, [] {
        korv::db::Dataset d(&volumes(), QStringLiteral("select * from dbo.stored_consulta_status_validacao_comissao(:a)"));
        // A null string in place of an agent's code, for the query over all agents.
        d.setParamValues({QString()});
        d.open();
        return d.recordCount();
    });
}
BENCHMARK(BM_StatusTodosAgentes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A seller's 20,000 clients, as the seller screen lists them.
static void BM_ClientesDoVendedor(benchmark::State& state)
{
    mede(state, [] {
        korv::db::Dataset d(&volumes(), QStringLiteral("select cod_vendedor, cod_cnpj_cpf, nome, perc_comissao "
                                                       "  from dbo.view_vendedorxcliente where cod_vendedor = :v order by nome"));
        // The seller 960 comes from the volume script, which ties the 20,000 clients to that code.
        d.setParamValues({960});
        d.open();
        return d.recordCount();
    });
}
BENCHMARK(BM_ClientesDoVendedor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when it is constructed.
    // With offscreen the bench runs on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
