// The views of one agent on the commission movement at a forwarder's volumes: the agent QVA holds
// 50,000 of 1,000,000 commission entries; the pending, released, duplicates and paid views and
// the totals per period opened for it, one ND looked up across agents, the statement of 31 days
// generated over 5,000 notes of its competence (rolled back), and its liability worked out over
// 100,000 notes. Reports the time of each and the requests sent ("round_trips"). Runs on the
// Korvelta database the libpq environment names; its first run adds the volumes and keeps them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "payables/modelo/UExtratoComissaoAgente.h"
#include "payables/modelo/UVisoesComissao.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

constexpr int kTotalLancamentos = 1000000;
constexpr int kLancamentosDoAgente = 50000;
constexpr int kNdsPassivo = 100000;  // issued in 2025, of QVA's city
constexpr int kNdsExtrato = 5000;    // issued in May 2026, without entries
constexpr int kNdBase = 95000000;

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

void preencheVolume(Connection& c)
{
    if (c.queryValue(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao where sig_agente = 'QVA'")).toLongLong()
        >= kLancamentosDoAgente)
        return;
    std::fprintf(stderr, "bench_payables_visoes: adding the agent QVA, its notes and entries (once)...\n");
    c.executeScript(QStringLiteral(
        "insert into dbo.agente (sigla, nome, mail) values ('QVA', 'AGENTE BENCH VISOES', 'qva@exemplo.com.br') on conflict do nothing;"
        "insert into dbo.cidade (codigo, descricao, sig_estado) values (97002, 'BENCHVISOES', 'SP') on conflict do nothing;"
        "insert into dbo.tarcomistransp_destino values ('QVA', 97002, 'BENCHVISOES', 'SP') on conflict do nothing;"
        "insert into dbo.tarcomistransp_vigencia values ('QVA', 97002, '2020-01-01', 0.5, 40, 10, 2.5, 0) on conflict do nothing;"
        "insert into dbo.tarcomistransp_peso select 'QVA', 97002, '2020-01-01', i, (i - 1) * 10, i * 10 - 0.0001, i, 'N', null "
        "  from generate_series(1, 50) i on conflict do nothing;"
        // The liability's notes: 2025, delivered in QVA's city; the statement's: May 2026.
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_nome, valor_tot_frete_nd, "
        "  data_emissao, rem_siglaaerea, dest_siglaaerea, local_coleta_cod_cidade, local_entrega_cod_cidade, quant_tot_pesotaxado, "
        "  valor_tot_nota_fiscal) "
        "select 1, %1 + i, 'SAO', 'E', 'C', 'REM BENCH', 100, timestamp '2025-01-01' + (i % 365) * interval '1 day', 'GRU', 'CNF', "
        "  97001, 97002, 5 + i % 40, 1000 from generate_series(1, %2) i on conflict do nothing;"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_nome, valor_tot_frete_nd, "
        "  data_emissao, rem_siglaaerea, dest_siglaaerea, local_coleta_cod_cidade, local_entrega_cod_cidade, quant_tot_pesotaxado, "
        "  valor_tot_nota_fiscal) "
        "select 1, %1 + %2 + i, 'SAO', 'E', 'C', 'REM BENCH', 100, timestamp '2026-05-01' + (i % 31) * interval '1 day', 'GRU', "
        "  'CNF', 97001, 97002, 5 + i % 40, 1000 from generate_series(1, %3) i on conflict do nothing;"
        // Half of the 2025 notes already have their entry; the other half are the liability.
        "insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, "
        "  periodo_final, peso_taxado, vl_tx_comissao, tot_valores, comissao_ref, status, situacao, liberado_para_pgto, "
        "  status_datahora, num_historico) "
        "select 'QVA', i, 1, %1 + i, date '2025-01-05' + (i / 1000) * 7, date '2025-01-11' + (i / 1000) * 7, 10, 25, 25, 'E', "
        "  (array['P', 'P', 'B', 'D', 'X'])[1 + i % 5], 'LIBERADO', i % 10 < 5, timestamp '2025-06-01' + (i % 200) * interval '1 day', "
        "  case when i % 5 = 2 then 1 + i / 1000 end "
        "  from generate_series(1, %4) i on conflict do nothing;"
        "insert into comissao_agentes.movimentocomissao_sequencia values ('QVA', %4) "
        "  on conflict (sig_agente) do update set ultima = greatest(excluded.ultima, movimentocomissao_sequencia.ultima);")
                        .arg(kNdBase)
                        .arg(kNdsPassivo)
                        .arg(kNdsExtrato)
                        .arg(kLancamentosDoAgente));
    const qint64 outros = kTotalLancamentos
                          - c.queryValue(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao")).toLongLong();
    if (outros > 0)
        c.executeScript(QStringLiteral(
            "insert into dbo.agente (sigla, nome) select 'Z' || lpad(i::text, 2, '0'), 'AGENTE BENCH OUTRO ' || i "
            "  from generate_series(0, 99) i on conflict do nothing;"
            "insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, "
            "  periodo_final, tot_valores, comissao_ref, status, situacao, liberado_para_pgto) "
            "select 'Z' || lpad((i % 100)::text, 2, '0'), 1000000 + i, 1, 80000000 + i, date '2025-01-05', date '2025-01-11', 25, "
            "  'C', (array['P', 'B', 'D'])[1 + i % 3], 'LIBERADO', i % 2 = 0 from generate_series(1, %1) i on conflict do nothing;")
                            .arg(outros));
    c.execute(QStringLiteral("analyze comissao_agentes.movimentocomissao"));
    c.execute(QStringLiteral("analyze dbo.nota_despacho"));
}

// Made once and kept to the end: its rows of the worked-out views go with the bench database.
TVisoesComissao& visoes()
{
    static TVisoesComissao* v = new TVisoesComissao(&conexaoBench());
    preencheVolume(conexaoBench());
    v->Agente = QStringLiteral("QVA");
    return *v;
}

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

}  // namespace

#define VISAO(nome, membro)                                                   \
    static void BM_##nome(benchmark::State& state)                            \
    {                                                                         \
        TVisoesComissao& v = visoes();                                        \
        mede(state, [&] {                                                     \
            v.AbreVisaoAgente(v.membro);                                      \
            return v.membro->recordCount();                                   \
        });                                                                   \
    }                                                                         \
    BENCHMARK(BM_##nome)->Unit(benchmark::kMillisecond)

VISAO(VisaoPendentes, Pendente);
VISAO(VisaoLiberadas, Liberado);
VISAO(VisaoDuplicidades, Banido);
VISAO(VisaoPagas, Pagos);
VISAO(TotaisPorPeriodo, TotalGeral);

// One ND of the agent looked up across agents.
static void BM_ConsultaNd(benchmark::State& state)
{
    TVisoesComissao& v = visoes();
    mede(state, [&] {
        v.ConsultaNd(QStringLiteral("1"), QString::number(kNdBase + 4321), QStringLiteral("E"));
        return v.Consulta->recordCount();
    });
}
BENCHMARK(BM_ConsultaNd)->Unit(benchmark::kMillisecond);

// "Gerar" of 31 days over 5,000 notes without entries: one call, rolled back.
static void BM_GerarExtrato31Dias(benchmark::State& state)
{
    visoes();
    Connection& c = conexaoBench();
    TExtratoComissao extrato(&c, &c);
    extrato.Agente = QStringLiteral("QVA");
    extrato.Inicio = QDate(2026, 5, 1);
    extrato.Fim = QDate(2026, 5, 31);
    double criadas = 0;
    mede(state, [&] {
        c.execute(QStringLiteral("begin"));
        extrato.GeraMovimentoExtrato(QString());
        criadas = c.queryValue(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao where sig_agente = 'QVA' "
                                              "and periodo_inicial = date '2026-05-01'"))
                      .toDouble();
        c.execute(QStringLiteral("rollback"));
        return 1;
    });
    state.counters["entries_created"] = criadas;
}
BENCHMARK(BM_GerarExtrato31Dias)->Unit(benchmark::kMillisecond)->Iterations(1);

// The liability worked out over the 100,000 notes of 2025 (half without an entry).
static void BM_PassivoGerar100000Nds(benchmark::State& state)
{
    TVisoesComissao& v = visoes();
    mede(state, [&] {
        v.AbrePassivo(true, QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"));
        return v.Passivo->recordCount();
    });
}
BENCHMARK(BM_PassivoGerar100000Nds)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same views reopened afterwards without working them out again.
static void BM_PassivoEPerdaReabertos(benchmark::State& state)
{
    TVisoesComissao& v = visoes();
    mede(state, [&] {
        v.AbrePassivo(false);
        return v.Passivo->recordCount() + v.PerdaAgente->recordCount();
    });
}
BENCHMARK(BM_PassivoEPerdaReabertos)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
