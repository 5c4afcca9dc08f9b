// Invoicing at a forwarder's volumes: the unbilled-ND summary of one client over 30 days and of
// every client, the analytic load of a payer with 5,000 NDs, an invoice of 1,000 NDs generated
// (rolled back after each run), an invoice loaded with its NDs, and the invoice lookup by value
// with a tolerance and by a part of the name, the inconsistency analysis of the 5,000 NDs of one
// payer, one receivable opened and saved, and the pending receivables report of 30 days with its
// summary. Reports the time of each and the requests sent ("round_trips"). Runs on the Korvelta
// database the libpq environment names; its first run adds 1,000,000 invoices and 305,000
// delivered NDs (5,000 of them for a payer of its own) and keeps them.
//
// The retail customer's apportionment ("Rateio" benchmarks, which need none of the above): 100
// apportioned invoices of 1,000 NDs with 200,000 rows, and one more invoice of 1,000 NDs with
// their NFs, filled once. An apportioned invoice opened with its lists, its header saved (the
// 1,000 ND rows written), a row saved, 10,000 rows imported from the staged sheet, and its report.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "billing/modelo/UClassificacaoFatura.h"
#include "billing/modelo/UContasReceber.h"
#include "billing/modelo/UFatura.h"
#include "billing/modelo/URateioCentroCustoCea.h"
#include "billing/modelo/USelecaoFaturamento.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

constexpr int kFaturas = 1000000;
constexpr int kNds = 300000;
const QString kPagadorGrande = QStringLiteral("11222333000181");
// The payer of exactly 5,000 delivered NDs (kPagadorGrande also pays a share of the others).
const QString kPagador5000 = QStringLiteral("99888777000166");
constexpr int kNdsPagador5000 = 5000;

Connection& conexaoBench()
{
    static Connection conexao([] {
        korv::db::ConnectionSettings settings;
        settings.searchPath = QStringLiteral("dbo, public");
        return settings;
    }());
    if (!conexao.isOpen()) {
        conexao.open();
        conexao.execute(QStringLiteral("select dbo.prepara_sessao_faturamento()"));
    }
    return conexao;
}

void preencheNds(Connection& conexao)
{
    conexao.setStatementTimeout(0);
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.nota_despacho where numero_nd >= 50000000")).toLongLong() < kNds) {
        std::fprintf(stderr, "bench_billing: adding %d delivered dispatch notes (once)...\n", kNds);
        conexao.executeScript(QStringLiteral(
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
            "  dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea, tipo_tabela) "
            "select 2, 50000000 + i, 'BHZ', 'E', 'C', case when i <= 5000 then '%2' else c.cnpjs[1 + i % c.n] end, "
            "  c.cnpjs[1 + (i + 1) % c.n], 10 + i % 500, localtimestamp - make_interval(days => i % 60), 'GRU', 'CNF', 'A' "
            "  from generate_series(1, %1) i "
            "  cross join (select array_agg(codigo_cnpj_cpf order by codigo_cnpj_cpf) as cnpjs, count(*)::integer as n "
            "                from dbo.cliente) c "
            "on conflict do nothing; analyze dbo.nota_despacho;")
                                  .arg(kNds)
                                  .arg(kPagadorGrande));
    }
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.nota_despacho where cod_grupoempresa = 2 and numero_nd "
                                          "between 51000001 and 51000000 + :n"), {kNdsPagador5000}).toLongLong() < kNdsPagador5000) {
        std::fprintf(stderr, "bench_billing: adding the %d NDs of one payer (once)...\n", kNdsPagador5000);
        conexao.execute(QStringLiteral(
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
            "  dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea, tipo_tabela) "
            "select 2, 51000000 + i, 'BHZ', 'E', 'C', :pagador, :destino, 10 + i % 500, "
            "  localtimestamp - make_interval(days => i % 60), 'GRU', 'CNF', 'A' "
            "  from generate_series(1, :n) i on conflict do nothing"),
                        {kPagador5000, kPagadorGrande, kNdsPagador5000});
        conexao.execute(QStringLiteral("analyze dbo.nota_despacho"));
    }
}

void preencheVolume(Connection& conexao)
{
    preencheNds(conexao);
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.fatura")).toLongLong() < kFaturas) {
        std::fprintf(stderr, "bench_billing: adding %d invoices (once)...\n", kFaturas);
        // The bulk load writes no history line per invoice.
        conexao.executeScript(QStringLiteral(
            "alter table dbo.fatura disable trigger fatura_historico; "
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_emissao, data_vencimento, "
            "  tot_bruto, tot_liquido, usuario_inclusao, status_pcbi) "
            "select 3, 1000000 + i, c.cnpjs[1 + i % c.n], 'BB', localtimestamp - make_interval(days => i % 700), "
            "  localtimestamp - make_interval(days => i % 700) + interval '30 days', 100 + i % 5000, 100 + i % 5000, 'BENCH', "
            "  case when i % 20 = 0 then 'P' else 'B' end "
            "  from generate_series(1, %1) i "
            "  cross join (select array_agg(codigo_cnpj_cpf order by codigo_cnpj_cpf) as cnpjs, count(*)::integer as n "
            "                from dbo.cliente) c "
            "on conflict do nothing; alter table dbo.fatura enable trigger fatura_historico; analyze dbo.fatura;")
                                  .arg(kFaturas));
    }
}

template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        acao(conexao);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}

FiltroSelecao periodo30()
{
    return {.inicio = QDate::currentDate().addDays(-30), .fim = QDate::currentDate()};
}

void BM_ConsultaUmCliente30Dias(benchmark::State& state)
{
    mede(state, [](Connection& conexao) {
        TSelecaoFaturamento selecao(&conexao, true);
        FiltroSelecao filtro = periodo30();
        filtro.cnpj = kPagadorGrande;
        selecao.Consulta(filtro);
        benchmark::DoNotOptimize(selecao.QryResumo->recordCount());
    });
}
BENCHMARK(BM_ConsultaUmCliente30Dias)->Unit(benchmark::kMillisecond);

void BM_ConsultaTodosOsClientes30Dias(benchmark::State& state)
{
    mede(state, [](Connection& conexao) {
        TSelecaoFaturamento selecao(&conexao, true);
        selecao.Consulta(periodo30());
        benchmark::DoNotOptimize(selecao.QryResumo->recordCount());
    });
}
BENCHMARK(BM_ConsultaTodosOsClientes30Dias)->Unit(benchmark::kMillisecond);

void BM_CarregaAnaliticoDe5000Nds(benchmark::State& state)
{
    mede(state, [](Connection& conexao) {
        TSelecaoFaturamento selecao(&conexao, true);
        selecao.PagadorAtual = kPagador5000;
        FiltroSelecao filtro{.inicio = QDate::currentDate().addDays(-60), .fim = QDate::currentDate()};
        selecao.CarregaDetalhe(filtro);
        benchmark::DoNotOptimize(selecao.MemDetalhe->recordCount());
    });
}
BENCHMARK(BM_CarregaAnaliticoDe5000Nds)->Unit(benchmark::kMillisecond);

// The inconsistency analysis of the 5,000 marked NDs of one payer, on its own session, with the
// list of what it found read back.
void BM_AnalisaInconsistenciasDe5000Nds(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheNds(conexao);
    TSelecaoFaturamento selecao(&conexao, true);
    selecao.PagadorAtual = kPagador5000;
    selecao.CarregaDetalhe({.inicio = QDate::currentDate().addDays(-60), .fim = QDate::currentDate()});
    selecao.MarcaTodas(true);
    double achadas = 0;
    for (auto _ : state) {
        selecao.AnalisaInconsistencias(false);
        achadas = double(selecao.QryInconsistencias->recordCount());
    }
    state.counters["nds"] = double(selecao.Marcadas());
    state.counters["inconsistencias"] = achadas;
}
BENCHMARK(BM_AnalisaInconsistenciasDe5000Nds)->Unit(benchmark::kMillisecond);

void BM_GeraFaturaDe1000Nds(benchmark::State& state)
{
    QStringList nds;
    for (int i = 1; i <= 1000; ++i)
        nds << QStringLiteral("2") << QString::number(50000000 + i);
    const QString lista = QLatin1Char('{') + nds.join(QLatin1Char(',')) + QLatin1Char('}');
    mede(state, [&lista](Connection& conexao) {
        conexao.begin();
        benchmark::DoNotOptimize(conexao.queryValue(
            QStringLiteral("select dbo.stored_gera_fatura(2, 'C', 'BB', :c, null, (:nds)::integer[])"), {kPagadorGrande, lista}));
        conexao.rollback();
    });
}
BENCHMARK(BM_GeraFaturaDe1000Nds)->Unit(benchmark::kMillisecond);

void BM_CarregaFatura(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TFatura fatura(&conexao, SessaoFatura{QStringLiteral("BENCH"), 3, {}, true});
    mede(state, [&fatura](Connection&) { benchmark::DoNotOptimize(fatura.Pesquisar(ChaveFatura{1500000, 3})); });
}
BENCHMARK(BM_CarregaFatura)->Unit(benchmark::kMillisecond);

// The receivables desk opens one invoice among the million: the invoice with its client and bank
// panel, and its partial payments.
void BM_AbreRecebivel(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TContasReceber recebivel(&conexao, QStringLiteral("BENCH"));
    mede(state, [&recebivel](Connection&) { benchmark::DoNotOptimize(recebivel.Abre(ChaveFatura{1500000, 3})); });
}
BENCHMARK(BM_AbreRecebivel)->Unit(benchmark::kMillisecond);

// Its save: the bank date recorded and the invoice read again in the same round trip, rolled back
// after each run.
void BM_GravaRecebivel(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TContasReceber recebivel(&conexao, QStringLiteral("BENCH"));
    conexao.execute(QStringLiteral("update dbo.fatura set status_pcbi = 'P' where cod_grupoempresa = 3 and numero_fat = 1500020"));
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conexao.execute(QStringLiteral("begin"));
        recebivel.Abre(ChaveFatura{1500020, 3});
        recebivel.Alterar();
        recebivel.Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")).setValue(QDateTime::currentDateTime().addDays(-1));
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        benchmark::DoNotOptimize(recebivel.Gravar());
        viagens = double(conexao.roundTrips() - antes);
        state.PauseTiming();
        conexao.execute(QStringLiteral("rollback"));
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_GravaRecebivel)->Unit(benchmark::kMillisecond);

void BM_PesquisaFaturaPorValorENomeContido(benchmark::State& state)
{
    mede(state, [](Connection& conexao) {
        FiltroPesquisaFatura filtro{.nome = QStringLiteral("ACME"), .contem = true, .valor = QStringLiteral("1000"),
                                    .percentual = QStringLiteral("5"), .usuario = QStringLiteral("BENCH")};
        const auto consulta = TFatura::ConsultaPesquisa(filtro, nullptr);
        Dataset linhas(&conexao, consulta->sql);
        linhas.setParamValues(consulta->valores);
        linhas.open();
        benchmark::DoNotOptimize(linhas.recordCount());
    });
}
BENCHMARK(BM_PesquisaFaturaPorValorENomeContido)->Unit(benchmark::kMillisecond);

// The pending receivables report of the last 30 days over the million invoices, every status and
// group (about 44,000 rows), and its summary sheet's rows.
void BM_PendenciaCrb30Dias(benchmark::State& state)
{
    mede(state, [](Connection& conexao) {
        Dataset linhas(&conexao, QStringLiteral("select * from dbo.relatorio_pendencia_crb('E', cast(:s as varchar[]), :i, :f, "
                                                "'{}', 'TODAS (Empresa)')"));
        linhas.setParamValues({QStringLiteral("{P,T,I,B,C}"), QDate::currentDate().addDays(-30), QDate::currentDate()});
        linhas.open();
        benchmark::DoNotOptimize(linhas.recordCount());
    });
}
BENCHMARK(BM_PendenciaCrb30Dias)->Unit(benchmark::kMillisecond);

void BM_ResumoPendenciaCrb30Dias(benchmark::State& state)
{
    mede(state, [](Connection& conexao) {
        Dataset linhas(&conexao, QStringLiteral("select * from dbo.stored_rel_pendencia_crb_resumo('E', cast(:s as varchar[]), :i, "
                                                ":f, '{}', 'TODAS (Empresa)', 20)"));
        linhas.setParamValues({QStringLiteral("{P,T,I,B,C}"), QDate::currentDate().addDays(-30), QDate::currentDate()});
        linhas.open();
        benchmark::DoNotOptimize(linhas.recordCount());
    });
}
BENCHMARK(BM_ResumoPendenciaCrb30Dias)->Unit(benchmark::kMillisecond);

// --- The retail customer's apportionment -----------------------------------------------------------

constexpr int kGrupoRateio = 2;
constexpr int kPrimeiraFaturaRateio = 2000001;
constexpr int kFaturasRateadas = 100;
constexpr int kNdsPorFaturaRateio = 1000;
// The invoice whose header the bench saves: its 1,000 NDs exist, each with two NFs.
constexpr int kFaturaNovaRateio = kPrimeiraFaturaRateio + kFaturasRateadas;
constexpr int kPrimeiraNdRateio = 52000001;

void preencheRateio(Connection& conexao)
{
    conexao.setStatementTimeout(0);
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.cea_rateio_centrocusto_nf")).toLongLong() >= 200000)
        return;
    std::fprintf(stderr, "bench_billing: adding 100 apportioned invoices with 200,000 rows (once)...\n");
    conexao.executeScript(QStringLiteral(
        "insert into dbo.cea_centrocusto select c from generate_series(9001, 9010) c on conflict do nothing;"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
        "  dest_cod_cnpj_cpf, valor_tot_frete_nd, quant_tot_volume, data_emissao, rem_siglaaerea, dest_siglaaerea, tipo_tabela) "
        "select %1, %5 + i, 'BHZ', 'F', 'C', '11222333000181', '11222333000181', 10 + i % 500, 1 + i % 7, localtimestamp, "
        "  'GRU', 'CNF', 'A' from generate_series(0, %4 - 1) i on conflict do nothing;"
        "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) "
        "select %1, %5 + i, s, (700000 + i * 2 + s)::text from generate_series(0, %4 - 1) i, generate_series(1, 2) s "
        "on conflict do nothing;"
        "insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, cod_cnpj_cpf, sig_banco, data_emissao, tot_bruto) "
        "select %1, %2 + f, 'F', '11222333000181', 'BB', localtimestamp, 1000 from generate_series(0, %3) f "
        "on conflict do nothing;"
        "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) "
        "select %1, %2 + %3, %1, %5 + i from generate_series(0, %4 - 1) i on conflict do nothing;"
        "insert into dbo.cea_rateio_centrocusto_fatura (cod_grupoempresa_fat, num_fatura, letra, data_emissao_fat, "
        "  cod_cnpj_cpf, rateio_nd_nf) "
        "select %1, %2 + f, 'F', localtimestamp, '11222333000181', 'F' from generate_series(0, %3 - 1) f on conflict do nothing;"
        "insert into dbo.cea_rateio_centrocusto_nd "
        "select %1, %2 + f, %1, %5 + i, 'SP1', 'SP1', 10 + i % 500, 4 from generate_series(0, %3 - 1) f, "
        "  generate_series(0, %4 - 1) i on conflict do nothing;"
        "insert into dbo.cea_rateio_centrocusto_nf "
        "select %1, %2 + f, %1, %5 + i, s, (700000 + i * 2 + s)::text, 'SP1', 'R', 9001 + (i + s) % 10, s "
        "  from generate_series(0, %3 - 1) f, generate_series(0, %4 - 1) i, generate_series(1, 2) s on conflict do nothing;"
        "analyze dbo.cea_rateio_centrocusto_nd; analyze dbo.cea_rateio_centrocusto_nf; analyze dbo.nota_despacho_notafiscal;"
        "analyze dbo.nota_despacho; analyze dbo.faturaitem; analyze dbo.fatura;")
                              .arg(kGrupoRateio)
                              .arg(kPrimeiraFaturaRateio)
                              .arg(kFaturasRateadas)
                              .arg(kNdsPorFaturaRateio)
                              .arg(kPrimeiraNdRateio));
}

Connection& conexaoRateio()
{
    Connection& conexao = conexaoBench();
    preencheRateio(conexao);
    return conexao;
}

// Runs `acao` timed inside a transaction rolled back after each run; `prepara` runs untimed in it
// first.
template <class Prepara, class Acao>
void medeDesfeito(benchmark::State& state, Connection& conexao, Prepara prepara, Acao acao)
{
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conexao.begin();
        prepara();
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        acao();
        viagens = double(conexao.roundTrips() - antes);
        state.PauseTiming();
        conexao.rollback();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
}

// The apportioned invoice opened with its header, its 1,000 NDs, and the first ND's NFs, rows and
// default codes.
void BM_RateioAbreFaturaDe1000Nds(benchmark::State& state)
{
    Connection& conexao = conexaoRateio();
    TRateioCentroCustoCea rateio(&conexao);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        rateio.Abre(kGrupoRateio, kPrimeiraFaturaRateio + 50);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["nds"] = double(rateio.Qry_ND->recordCount());
    state.counters["linhas"] = double(rateio.Qry_Rateio->recordCount());
}
BENCHMARK(BM_RateioAbreFaturaDe1000Nds)->Unit(benchmark::kMillisecond);

// A new header for the invoice of 1,000 NDs: the ND rows written with their default codes, and the
// apportionment opened again.
void BM_RateioGravaCabecalhoDe1000Nds(benchmark::State& state)
{
    Connection& conexao = conexaoRateio();
    TRateioCentroCustoCea rateio(&conexao);
    medeDesfeito(
        state, conexao,
        [&rateio] {
            rateio.IncluirCabecalho(kGrupoRateio);
            rateio.Qry_Fatura->fieldByName(QStringLiteral("NUM_FATURA")).setValue(kFaturaNovaRateio);
        },
        [&rateio] { rateio.GravarCabecalho(); });
    state.counters["nds"] = double(rateio.Qry_ND->recordCount());
}
BENCHMARK(BM_RateioGravaCabecalhoDe1000Nds)->Unit(benchmark::kMillisecond);

// A row of one ND saved, preset from the ND, with the ND's lists read again.
void BM_RateioGravaLinha(benchmark::State& state)
{
    Connection& conexao = conexaoRateio();
    TRateioCentroCustoCea rateio(&conexao);
    rateio.Abre(kGrupoRateio, kPrimeiraFaturaRateio + 50);
    rateio.Qry_ND->setRecNo(500);
    rateio.Lembrados.centro = QStringLiteral("9003");
    medeDesfeito(
        state, conexao,
        [&rateio] {
            rateio.IncluirLinha();
            rateio.Qry_Rateio->fieldByName(QStringLiteral("QUANTIDADE")).setValue(1);
        },
        [&rateio] { rateio.GravarLinha(); });
    state.counters["linhas"] = double(rateio.Qry_Rateio->recordCount());
}
BENCHMARK(BM_RateioGravaLinha)->Unit(benchmark::kMillisecond);

// 10,000 rows of a sheet (ten to each of 1,000 NDs of one invoice) staged and applied.
void BM_RateioImporta10000Linhas(benchmark::State& state)
{
    Connection& conexao = conexaoRateio();
    TRateioCentroCustoCea rateio(&conexao);
    std::vector<QVariantList> linhas;
    for (int i = 0; i < 10000; ++i) {
        const int nd = i % kNdsPorFaturaRateio;
        linhas.push_back({kGrupoRateio, kPrimeiraFaturaRateio + 60, kGrupoRateio, kPrimeiraNdRateio + nd,
                          QString::number(700000 + nd * 2 + 1), QStringLiteral("SP1"), QStringLiteral("R"), 9001 + i % 10, 1});
    }
    qint64 gravadas = 0;
    medeDesfeito(
        state, conexao, [] {},
        [&] {
            rateio.PreparaImportacao();
            conexao.copyIn(QStringLiteral("copy auxcearateiocentrocustonf from stdin"), linhas);
            gravadas = conexao.queryValue(QStringLiteral("select dbo.stored_importa_cea_rateio_centrocusto_nf()")).toLongLong();
        });
    state.counters["gravadas"] = double(gravadas);
}
BENCHMARK(BM_RateioImporta10000Linhas)->Unit(benchmark::kMillisecond);

// The report's rows of the invoice of 1,000 NDs: each ND's freight spread over its cost centres.
void BM_RateioRelatorioDe1000Nds(benchmark::State& state)
{
    Connection& conexao = conexaoRateio();
    double linhas = 0;
    for (auto _ : state) {
        Dataset relatorio(&conexao, QStringLiteral("select * from dbo.view_relatorio_centro_custo_cea "
                                                   "where cod_grupoempresa_fat = :g and num_fatura = :n"));
        relatorio.setParamValues({kGrupoRateio, kPrimeiraFaturaRateio + 50});
        relatorio.open();
        linhas = double(relatorio.recordCount());
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_RateioRelatorioDe1000Nds)->Unit(benchmark::kMillisecond);

// The "CC/OC" tab of one of those invoices, classified in a small tree of its client: the
// stored classification read with its lists and the invoice's pre-invoices (what the tab reads
// each time the invoice opens).
void BM_ClassificacaoDaFatura(benchmark::State& state)
{
    Connection& conexao = conexaoRateio();
    conexao.executeScript(QStringLiteral(
        "insert into dbo.centro_de_custo_faturamento (id_cc_fat, ds_cc_fat) values (99901, 'BENCH') on conflict do nothing;"
        "insert into dbo.centro_de_custo_operacao (id_cc_oper, ds_cc_oper) values (99911, 'IMPORTACAO') on conflict do nothing;"
        "insert into dbo.centro_de_custo_faturamento_operacao values (99901, 99911) on conflict do nothing;"
        "insert into dbo.centro_de_custo_servico (id_cc_servico, ds_cc_servico) values (99921, 'DESEMBARACO') "
        "  on conflict do nothing;"
        "insert into dbo.centro_de_custo_servico_operacao values (99921, 99911) on conflict do nothing;"
        "insert into dbo.centro_de_custo_servico_cliente (id_cc_servico, cd_cnpj_cpf) values (99921, '11222333000181') "
        "  on conflict do nothing;"
        "insert into dbo.centro_de_custo_localidade (id_cc_loc, ds_cc_loc) values (99931, 'GUARULHOS') on conflict do nothing;"
        "insert into dbo.centro_de_custo_servico_localidade values (99921, 99931, '11222333000181') on conflict do nothing;"
        "update dbo.fatura set id_cc_fat = 99901 where cod_grupoempresa = 2 and numero_fat = 2000001;"
        "select dbo.grava_classificacao_fatura(2, 2000001, 'C', 99901, 99911, 99921, 99931, 0, 0);"));
    TClassificacaoFatura classificacao(conexao);
    const ContextoClassificacao contexto{.grupo = kGrupoRateio, .numero = kPrimeiraFaturaRateio,
                                         .cnpj = QStringLiteral("11222333000181"), .idCcFat = 99901,
                                         .emissao = QDate::currentDate()};
    Dataset preFaturas(&conexao, QStringLiteral("select * from dbo.getfaturasbyfatkorv(:g, :n)"));
    preFaturas.setParamValues({kGrupoRateio, kPrimeiraFaturaRateio});
    double viagens = 0;
    for (auto _ : state) {
        preFaturas.close();
        const quint64 antes = conexao.roundTrips();
        classificacao.Carrega(contexto, &preFaturas);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["servicos"] = double(classificacao.Servicos.size());
}
BENCHMARK(BM_ClassificacaoDaFatura)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
