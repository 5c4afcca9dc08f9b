// Payables at a forwarder's volumes: one commission entry saved (record, verification, reopen)
// and one calculation among 1,000,000 entries of 2,000 agents; a carrier invoice of 1,000 items
// opened among 100,000 invoices with 2,000,000 items; the carrier invoice and AWB lookups with
// "Contém"; the totals of that invoice, a staged invoice of 500 AWBs loaded, the earlier-items
// grid of a carrier with 200,000 items and a GOL file of 10,000 lines staged; the payment
// panel's tabs (with 2,000,000 AWBs, the invoices of five years, one in twenty under analysis),
// what keeping its figures costs the writers, and a carriers' pre-invoice of 2,000 CT-e. Reports
// the time of each and the requests sent ("round_trips"). Runs on the Korvelta database the libpq
// environment names; its first run adds the volumes and keeps them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

#include "payables/modelo/UConferenciaFaturaCia.h"
#include "payables/modelo/UImportaFaturaCia.h"
#include "payables/modelo/UMovimentoComissao.h"
#include "payables/modelo/UPainelFaturaCia.h"
#include "payables/modelo/UPlanilhaPreFaturaCia.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

constexpr int kAgentes = 2000;
constexpr int kLancamentos = 1000000;
constexpr int kFaturas = 100000;
constexpr int kItens = 2000000;
constexpr int kNdBench = 97000001;
constexpr int kFaturasDaCia = 10000;  // QBK's invoices among the 100,000
constexpr int kItensDaCia = 200000;   // and its items among the 2,000,000
constexpr int kAwbsQblNaoCobrados = 20000;                   // QBL's AWBs of the month not charged yet
constexpr int kAwbsQbl = (kItens - kItensDaCia) / 100 * 99 + kAwbsQblNaoCobrados;  // and all of its AWBs
constexpr int kAwbsImportados = 500;
constexpr int kNdCarga = 97100000;  // the staged AWBs and their notes: 97100001 on
constexpr const char* kSessaoCarga = "BENCH-CARGA";

Connection& conexaoBench()
{
    static Connection conexao([] {
        korv::db::ConnectionSettings settings;
        settings.searchPath = QStringLiteral("comissao_agentes, dbo, public");
        return settings;
    }());
    if (!conexao.isOpen())
        conexao.open();
    return conexao;
}

void preencheVolume(Connection& conexao)
{
    conexao.setStatementTimeout(0);
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.agente where nome like 'AGENTE BENCH %'")).toLongLong() < kAgentes) {
        std::fprintf(stderr, "bench_payables: adding agents, a tariff and an ND (once)...\n");
        conexao.executeScript(QStringLiteral(
            "insert into dbo.agente (sigla, nome) "
            "select (array['Q', 'R'])[1 + i / 1296] || substr(d, 1 + (i % 1296) / 36, 1) || substr(d, 1 + i % 36, 1), "
            "  'AGENTE BENCH ' || i "
            "  from generate_series(0, %2 - 1) i, (select '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ'::text as d) x "
            "on conflict do nothing;"
            "insert into dbo.cidade (codigo, descricao, sig_estado) values (97001, 'BENCHCITY', 'SP') on conflict do nothing;"
            "insert into dbo.tarcomistransp_destino values ('Q00', 97001, 'BENCHCITY', 'SP') on conflict do nothing;"
            "insert into dbo.tarcomistransp_vigencia values ('Q00', 97001, '2020-01-01', 0.5, 40, 10, 2.5, 0) on conflict do nothing;"
            "insert into dbo.tarcomistransp_peso select 'Q00', 97001, '2020-01-01', i, (i - 1) * 10, i * 10 - 0.0001, i, 'N', null "
            "  from generate_series(1, 50) i on conflict do nothing;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, valor_tot_frete_nd, "
            "  data_emissao, rem_siglaaerea, dest_siglaaerea, local_coleta_cod_cidade, local_entrega_cod_cidade, "
            "  quant_tot_pesotaxado, valor_tot_nota_fiscal) "
            "values (1, %1, 'SAO', 'E', 'C', 100, localtimestamp, 'GRU', 'CNF', 97001, 97001, 123, 5000) on conflict do nothing;")
                                  .arg(kNdBench)
                                  .arg(kAgentes));
    }
    if (conexao.queryValue(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao")).toLongLong() < kLancamentos) {
        std::fprintf(stderr, "bench_payables: adding %d commission entries (once)...\n", kLancamentos);
        conexao.executeScript(QStringLiteral(
            "insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, "
            "  periodo_final, peso_taxado, vl_tx_comissao, tot_valores, comissao_ref, status, situacao, liberado_para_pgto) "
            "select a.siglas[1 + i % a.n], i, 1, 90000000 + i, date '2026-01-01', date '2026-01-31', 10, 25, 25, "
            "  (array['C', 'E', 'A'])[1 + i % 3], (array['P', 'B', 'P', 'X'])[1 + i % 4], 'LIBERADO', i % 2 = 0 "
            "  from generate_series(1, %1) i "
            "  cross join (select array_agg(sigla order by sigla) as siglas, count(*)::integer as n from dbo.agente "
            "               where nome like 'AGENTE BENCH %') a "
            "on conflict do nothing;"
            "insert into comissao_agentes.movimentocomissao_sequencia select sig_agente, max(sequencia) "
            "  from comissao_agentes.movimentocomissao group by sig_agente "
            "on conflict (sig_agente) do update set ultima = excluded.ultima;"
            "analyze comissao_agentes.movimentocomissao;")
                                  .arg(kLancamentos));
    }
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.faturaciaitem")).toLongLong() < kItens) {
        std::fprintf(stderr, "bench_payables: adding %d carrier invoices with %d items (once)...\n", kFaturas, kItens);
        // Rows written in bulk: the per-row history trigger is held for this one statement list
        // and the same history lines are written afterwards in one statement. Everything runs in
        // one transaction, so a failure leaves the trigger as it was.
        conexao.executeScript(
            QStringLiteral(
                "alter table dbo.faturaciaitem disable trigger faturaciaitem_historico;"
                "insert into dbo.transportadora (sigla, nome) values ('QBK', 'CIA BENCH'), ('QBL', 'CIA "
                "BENCH 2') "
                "on conflict do nothing;"
                // The bench carrier QBK: 10,000 invoices; QBL the other 90,000.
                "insert into dbo.faturacia (sig_transportadora, fatura, vencimento_fat, status) "
                "select case when i <= %3 then 'QBK' else 'QBL' end, 'F' || lpad(i::text, 7, '0'), date "
                "'2026-01-01' + i % 365, 'L' "
                "  from generate_series(1, %1) i on conflict do nothing;"
                // QBK's %4 AWBs, one in 50 not delivered yet.
                "insert into dbo.awb (sig_transportadora, awb, sig_origem, sig_destino, data_awb, "
                "peso_taxado, total_awb, status) "
                "select 'QBK', 'B' || lpad(i::text, 9, '0'), 'GRU', 'CNF', date '2026-01-02' + i % 300, 10, "
                "100, "
                "  case when i % 50 = 1 then 'L' else 'E' end from generate_series(1, %4) i on conflict do "
                "nothing;"
                // One invoice of 1,000 items; QBK's other items on its other invoices, one in ten
                // over-billed; QBL's items on AWBs the forwarder does not know.
                "insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, valor_calc) "
                "select 'QBK', 'F0000001', 'B' || lpad(i::text, 9, '0'), 100, 95 from generate_series(1, "
                "1000) i on conflict do nothing;"
                "insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, valor_calc, "
                "divergencia_a_maior, "
                "  divergencia_a_menor, responsabilidade_divergencia) "
                "select 'QBK', 'F' || lpad((2 + i % (%3 - 1))::text, 7, '0'), 'B' || lpad(i::text, 9, '0'), "
                "  case when i % 10 = 0 then 55 else 50 end, 50, case when i % 10 = 0 then 5 else 0 end, 0, "
                "  case when i % 10 = 0 then (array['C', 'A'])[1 + i / 10 % 2] end "
                "  from generate_series(1001, %4) i on conflict do nothing;"
                "insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor) "
                "select 'QBL', 'F' || lpad((%3 + 1 + i % (%1 - %3))::text, 7, '0'), 'X' || lpad(i::text, 10, "
                "'0'), 50 "
                "  from generate_series(1, %2 - %4) i on conflict do nothing;"
                "insert into dbo.faturaciaitem_log (sig_transportadora, fatura, num_awb, usuario, acao) "
                "select i.sig_transportadora, i.fatura, i.num_awb, 'BENCH', "
                "  'Inclusão: valor ' || to_char(i.valor, 'FM999999990.00') || ', calculado ' "
                "  || coalesce(to_char(i.valor_calc, 'FM999999990.00'), '-') from dbo.faturaciaitem i;"
                "alter table dbo.faturaciaitem enable trigger faturaciaitem_historico;"
                "analyze dbo.faturacia; analyze dbo.faturaciaitem; analyze dbo.faturaciaitem_log; analyze "
                "dbo.awb;")
                .arg(kFaturas)
                .arg(kItens)
                .arg(kFaturasDaCia)
                .arg(kItensDaCia));
    }
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.awb where sig_transportadora = 'QBL'")).toLongLong() < kAwbsQbl) {
        std::fprintf(stderr, "bench_payables: adding the second carrier's AWBs and the invoices' analysis (once)...\n");
        // QBL's waybills over five years: its charged AWBs but one in a hundred (those charged on
        // invoices still open), and a month's AWBs not charged yet. Invoices issued over the same
        // five years; all settled but one in twenty, and an operational pending for each unknown
        // AWB of an open invoice.
        conexao.executeScript(
            QStringLiteral(
                "insert into dbo.awb (sig_transportadora, awb, sig_origem, sig_destino, data_awb, peso_taxado, total_awb, status) "
                "select 'QBL', 'X' || lpad(i::text, 10, '0'), 'GRU', 'REC', localtimestamp::date - i % 1826, 10, 50, "
                "  case when i % 100 = 1 then 'L' else 'E' end "
                "  from generate_series(1, %1 - %2) i where i % 100 <> 39 on conflict do nothing;"
                "insert into dbo.awb (sig_transportadora, awb, sig_origem, sig_destino, data_awb, peso_taxado, total_awb, status) "
                "select 'QBL', 'Y' || lpad(i::text, 10, '0'), 'GRU', 'REC', localtimestamp::date - i % 28, 10, 50, 'E' "
                "  from generate_series(1, %3) i on conflict do nothing;"
                "update dbo.faturacia f set emissao_fat = localtimestamp::date - substr(f.fatura, 2)::integer % 1826, "
                "  dh_inclusao = localtimestamp::date - substr(f.fatura, 2)::integer % 1826 + 2, "
                "  status_analise_fatura = case when substr(f.fatura, 2)::integer % 20 = 0 then 'X' else 'B' end "
                " where f.sig_transportadora in ('QBK', 'QBL') and f.fatura like 'F_______';"
                "insert into dbo.faturaciaitem_pendencia (sig_transportadora, fatura, num_awb, id_log_tipo) "
                "select i.sig_transportadora, i.fatura, i.num_awb, 1 from dbo.faturaciaitem i "
                "  join dbo.faturacia f on f.sig_transportadora = i.sig_transportadora and f.fatura = i.fatura "
                " where i.sig_transportadora = 'QBL' and f.status_analise_fatura <> 'B' "
                "   and not exists (select 1 from dbo.awb a where a.sig_transportadora = i.sig_transportadora and a.awb = i.num_awb);"
                "analyze dbo.faturacia; analyze dbo.awb; analyze dbo.faturaciaitem_pendencia;")
                .arg(kItens)
                .arg(kItensDaCia)
                .arg(kAwbsQblNaoCobrados));
    }
}

// An airline's invoice of kAwbsImportados delivered AWBs of the demo carrier CAR on its GRU-CNF
// tariff, each with a dispatch note of its own, staged under the session kSessaoCarga as the
// importers leave it.
void preparaCarga(Connection& conexao)
{
    conexao.executeScript(
        QStringLiteral(
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, "
            "cif_fob, rem_cod_cnpj_cpf, "
            "  valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea, quant_tot_volume, "
            "quant_tot_pesoreal, "
            "  quant_tot_pesotaxado, valor_tot_nota_fiscal, tipo_tabela, rem_nome, dest_nome, conteudo) "
            "select 1, %1 + i, 'SAO', 'E', 'C', '11222333000181', 100, timestamp '2026-03-01 08:00', 'GRU', "
            "'CNF', 2, 5 + i % 40, "
            "  5 + i % 40, 2000, 'A', 'REM BENCH', 'DEST BENCH', 'PECAS' from generate_series(1, %2) i on "
            "conflict do nothing;"
            "insert into dbo.awb (sig_transportadora, awb, sig_origem, sig_destino, conteudo, embalagem, "
            "data_awb, total_awb, "
            "  peso_real, peso_taxado, status) "
            "select 'CAR', (%1 + i)::text, 'GRU', 'CNF', 'PECAS', 'CAIXA', date '2026-03-01', 150, 5 + i % "
            "40, 5 + i % 40, 'E' "
            "  from generate_series(1, %2) i on conflict do nothing;"
            "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
            "select (%1 + i)::text, 'CAR', 1, %1 + i from generate_series(1, %2) i on conflict do nothing;"
            "delete from dbo.faturaciaitem_pendencia where sig_transportadora = 'CAR' and fatura = "
            "'BENCHCARGA';"
            "delete from dbo.faturaciaitem where sig_transportadora = 'CAR' and fatura = 'BENCHCARGA';"
            "delete from dbo.faturacia where sig_transportadora = 'CAR' and fatura = 'BENCHCARGA';"
            "delete from tempdb.importafatcia where session = '%3';"
            "insert into tempdb.importafatcia (session, cia, fatura, dtvencimento) values ('%3', 'CAR', "
            "'BENCHCARGA', date '2026-04-30');"
            "insert into tempdb.importafatciaitem (session, ordem, awb, vlawb) "
            "select '%3', i, (%1 + i)::text, 150 from generate_series(1, %2) i;")
            .arg(kNdCarga)
            .arg(kAwbsImportados)
            .arg(QLatin1String(kSessaoCarga)));
}

template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        acao(state, conexao);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}

// A new entry of the bench agent for the bench ND, ready to save.
void novoLancamento(TMovimentoComissao& movimento)
{
    movimento.Incluir();
    auto campo = [&movimento](const char* nome) -> korv::db::Field& {
        return movimento.Qry_Movimento->fieldByName(QLatin1String(nome));
    };
    campo("PERIODO_INICIAL").setValue(QDateTime(QDate(2026, 3, 1), QTime()));
    campo("PERIODO_FINAL").setValue(QDateTime(QDate(2026, 3, 31), QTime()));
    campo("NUM_ND").setValue(kNdBench);
    campo("COMISSAO_REF").setValue(QStringLiteral("E"));
    campo("PESO_TAXADO").setValue(123);
    campo("VL_TX_COMISSAO").setValue(50);
    movimento.RecalculaTotal();
}

void BM_GravaLancamento(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TMovimentoComissao movimento(&conexao, &conexao, SessaoComissao{QStringLiteral("BENCH")});
    movimento.Tela.pergunta = [](const QString&) { return true; };
    movimento.SelecionaAgente(QStringLiteral("Q00"));
    mede(state, [&movimento](benchmark::State& estado, Connection& c) {
        estado.PauseTiming();
        novoLancamento(movimento);
        const quint64 antes = c.roundTrips();
        estado.ResumeTiming();
        const int sequencia = movimento.Gravar();
        estado.PauseTiming();
        estado.counters["round_trips_gravar"] = double(c.roundTrips() - antes);
        c.execute(QStringLiteral("delete from comissao_agentes.movimentocomissao where sig_agente = 'Q00' and sequencia = :s"),
                  {sequencia});
        estado.ResumeTiming();
    });
}
BENCHMARK(BM_GravaLancamento)->Unit(benchmark::kMillisecond);

void BM_Calcular(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TMovimentoComissao movimento(&conexao, &conexao, SessaoComissao{QStringLiteral("BENCH")});
    movimento.SelecionaAgente(QStringLiteral("Q00"));
    novoLancamento(movimento);
    mede(state, [&movimento](benchmark::State&, Connection&) { movimento.Calcular(); });
}
BENCHMARK(BM_Calcular)->Unit(benchmark::kMillisecond);

void BM_AbreFaturaDe1000Itens(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TConferenciaFaturaCia conferencia(&conexao, QStringLiteral("BENCH"));
    mede(state, [&conferencia](benchmark::State&, Connection&) {
        benchmark::DoNotOptimize(conferencia.Abre({QStringLiteral("QBK"), QStringLiteral("F0000001")}));
    });
}
BENCHMARK(BM_AbreFaturaDe1000Itens)->Unit(benchmark::kMillisecond);

// The twelve figures of the totals box of the invoice of 1,000 items.
void BM_AtualizaTotaisDe1000Itens(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TConferenciaFaturaCia conferencia(&conexao, QStringLiteral("BENCH"));
    conferencia.Abre({QStringLiteral("QBK"), QStringLiteral("F0000001")});
    mede(state, [&conferencia](benchmark::State&, Connection&) {
        conferencia.AtualizaTotais();
        benchmark::DoNotOptimize(conferencia.Totais.totalLiquido);
    });
}
BENCHMARK(BM_AtualizaTotaisDe1000Itens)->Unit(benchmark::kMillisecond);

// A staged invoice of 500 AWBs loaded by the check: the header, then per item its AWB check,
// the recalculation on the hidden waybill, the grade and the save; lists and totals every 21
// items and at the end. Counters: the requests and the time per item.
void BM_CargaFaturaImportadaDe500Awbs(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    double viagens = 0;
    double calculados = 0;
    double msItem = 0;
    for (auto _ : state) {
        state.PauseTiming();
        preparaCarga(conexao);
        TConferenciaFaturaCia conferencia(&conexao, QStringLiteral("BENCH"));
        const quint64 antes = conexao.roundTrips();
        QElapsedTimer relogio;
        state.ResumeTiming();
        relogio.start();
        conferencia.CarregaFaturaCiaImportada(QString::fromLatin1(kSessaoCarga));
        msItem = double(relogio.nsecsElapsed()) / 1e6 / kAwbsImportados;
        state.PauseTiming();
        viagens = double(conexao.roundTrips() - antes);
        calculados = conexao
                         .queryValue(QStringLiteral(
                             "select count(*) from dbo.faturaciaitem where sig_transportadora = 'CAR' "
                             "and fatura = 'BENCHCARGA' and valor_calc > 0"))
                         .toDouble();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
    state.counters["round_trips_item"] = viagens / kAwbsImportados;
    state.counters["itens_calculados"] = calculados;
    state.counters["ms_item"] = msItem;
}
BENCHMARK(BM_CargaFaturaImportadaDe500Awbs)->Unit(benchmark::kMillisecond)->Iterations(1);

// The earlier-items grid of QBK, whose 200,000 items lie among the 2,000,000.
void BM_CreditosAnterioresDaCia(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TConferenciaFaturaCia conferencia(&conexao, QStringLiteral("BENCH"));
    mede(state, [&conferencia](benchmark::State&, Connection&) {
        conferencia.AbreCreditos(QStringLiteral("QBK"));
        benchmark::DoNotOptimize(conferencia.Qry_Creditos->recordCount());
    });
}
BENCHMARK(BM_CreditosAnterioresDaCia)->Unit(benchmark::kMillisecond);

// A GOL file of 10,000 lines staged (and discarded), each AWB's candidates in one query.
void BM_ArquivoGolDe10000Linhas(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    QByteArray arquivo;
    for (int i = 1; i <= 10000; ++i)
        arquivo += QStringLiteral("\"01/03/2026 G%1 GRU-REC X (1.234,56)\"\r\n").arg(i, 9, 10, QLatin1Char('0')).toLatin1();
    const CabecalhoFaturaCia cabecalho{QStringLiteral("GOL"), QStringLiteral("1"), QDate(2026, 3, 1), QDate(2026, 3, 31),
                                       QDate(2026, 4, 1), QDate(2026, 4, 30)};
    mede(state, [&](benchmark::State&, Connection&) {
        TImportaFaturaCiaGol importador(&conexao, QStringLiteral("BENCH-GOL"));
        FonteLinhasFatura fonte(arquivo);
        benchmark::DoNotOptimize(importador.Importa(fonte, cabecalho));
        importador.DescartaEncenado();
    });
}
BENCHMARK(BM_ArquivoGolDe10000Linhas)->Unit(benchmark::kMillisecond)->Iterations(1);

// The lookups' "Contém" searches as their builder writes them.
void BM_PesquisaFaturaCiaContem(benchmark::State& state)
{
    mede(state, [](benchmark::State&, Connection& conexao) {
        Dataset linhas(&conexao, QStringLiteral("select * from dbo.view_pesquisa_faturacia "
                                                "where dbo.normaliza(fatura) like dbo.normaliza(:f) "
                                                "order by sig_transportadora desc limit 100"));
        linhas.setParamValues({QStringLiteral("%12345%")});
        linhas.open();
        benchmark::DoNotOptimize(linhas.recordCount());
    });
}
BENCHMARK(BM_PesquisaFaturaCiaContem)->Unit(benchmark::kMillisecond);

void BM_PesquisaAwbFinanceiroContem(benchmark::State& state)
{
    mede(state, [](benchmark::State&, Connection& conexao) {
        Dataset linhas(&conexao, QStringLiteral("select * from dbo.view_financeiro_awb "
                                                "where dbo.normaliza(sig_transportadora) = dbo.normaliza(:t) "
                                                "and dbo.normaliza(awb) like dbo.normaliza(:a) order by sig_transportadora, awb"));
        linhas.setParamValues({QStringLiteral("QBK"), QStringLiteral("%00099%")});
        linhas.open();
        benchmark::DoNotOptimize(linhas.recordCount());
    });
}
BENCHMARK(BM_PesquisaAwbFinanceiroContem)->Unit(benchmark::kMillisecond);

// The carriers' pre-invoice of a month with 2,000 CT-e of the demo carrier CAR, each on its own
// GRU-CNF AWB with a dispatch note (AWBs and notes from 97300001 on, CT-e of July 2025): every
// AWB recalculated on the hidden waybill and its freight stored with the CT-e. Reports the time
// per CT-e and the progress steps shown.
constexpr int kCTesPreFatura = 2000;
constexpr int kNdPreFatura = 97300000;

void preparaPreFatura(Connection& conexao)
{
    if (conexao.queryValue(QStringLiteral("select count(*) from cte.aereo where idide > %1 and idide <= %1 + %2")
                               .arg(kNdPreFatura)
                               .arg(kCTesPreFatura))
            .toInt() == kCTesPreFatura)
        return;
    conexao.executeScript(
        QStringLiteral(
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
            "  valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea, quant_tot_volume, quant_tot_pesoreal, "
            "  quant_tot_pesotaxado, valor_tot_nota_fiscal, tipo_tabela, rem_nome, dest_nome, conteudo) "
            "select 1, %1 + i, 'SAO', 'E', 'C', '11222333000181', 100, timestamp '2025-07-01 08:00', 'GRU', 'CNF', 2, 5 + i % 40, "
            "  5 + i % 40, 2000, 'A', 'REM BENCH', 'DEST BENCH', 'PECAS' from generate_series(1, %2) i on conflict do nothing;"
            "insert into dbo.awb (sig_transportadora, awb, sig_origem, sig_destino, conteudo, embalagem, data_awb, total_awb, "
            "  peso_real, peso_taxado, status) "
            "select 'CAR', (%1 + i)::text, 'GRU', 'CNF', 'PECAS', 'CAIXA', date '2025-07-01' + i % 28, 150, 5 + i % 40, 5 + i % 40, 'E' "
            "  from generate_series(1, %2) i on conflict do nothing;"
            "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
            "select (%1 + i)::text, 'CAR', 1, %1 + i from generate_series(1, %2) i on conflict do nothing;"
            "insert into cte.aereo (idide, chave, sig_transportadora, sig_awb, dt_emissao, vl_frete) "
            "select %1 + i, '352507' || lpad(i::text, 38, '0'), 'CAR', (%1 + i)::text, timestamp '2025-07-02 10:00' + i % 28 * interval '1 day', "
            "  160 from generate_series(1, %2) i on conflict do nothing;")
            .arg(kNdPreFatura)
            .arg(kCTesPreFatura));
}

void BM_PreFaturaDe2000CTe(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preparaPreFatura(conexao);
    TPlanilhaPreFaturaCia preFatura(&conexao, QStringLiteral("BENCH"));
    int passos = 0;
    preFatura.Tela.progresso = [&passos](int, int) { ++passos; };
    preFatura.Tela.aviso = [&state](const QString& texto, int) { state.SkipWithError(qPrintable(texto)); };
    int ctes = 0;
    qint64 ms = 0;
    mede(state, [&](benchmark::State&, Connection&) {
        passos = 0;
        QElapsedTimer relogio;
        relogio.start();
        ctes = preFatura.Calcula(QStringLiteral("CAR"), QStringLiteral("01/07/2025"), QStringLiteral("31/07/2025"),
                                 QStringLiteral("BENCH-PRE"));
        ms = relogio.elapsed();
    });
    state.counters["ctes"] = ctes;
    state.counters["progresso"] = passos;
    state.counters["ms_por_cte"] = ctes > 0 ? double(ms) / ctes : 0.0;
    const int calculados = conexao.queryValue(QStringLiteral("select count(*) from cte.aereo where idide > %1 and idide <= %1 + %2 "
                                                             "and vl_frete_calc > 0")
                                                  .arg(kNdPreFatura)
                                                  .arg(kCTesPreFatura))
                               .toInt();
    if (ctes != kCTesPreFatura || calculados != kCTesPreFatura)
        state.SkipWithError("not every CT-e got its calculated freight");
}
BENCHMARK(BM_PreFaturaDe2000CTe)->Unit(benchmark::kSecond)->Iterations(1);

// Each tab of the payment panel opened without filters among the 100,000 invoices and their
// 2,000,000 items (argument: the tab). The web session is a fixed text here: the screen asks
// the server for one more (one round trip) before each call.
void BM_PainelFaturaCiaAba(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TPainelFaturaCia painel(&conexao, [] { return QStringLiteral("BENCH-PAINEL"); });
    const auto aba = AbaPainelFaturaCia(state.range(0));
    mede(state, [&painel, aba](benchmark::State& estado, Connection&) {
        painel.AbreSemFiltro(aba);
        estado.counters["linhas"] = double(painel.Lista(aba).recordCount());
    });
}
BENCHMARK(BM_PainelFaturaCiaAba)->DenseRange(0, kAbasPainelFaturaCia - 1)->Unit(benchmark::kMillisecond);

// The panel's widest readings: every invoice ("Todos"), and a year of history and of its details.
void BM_PainelFaturaCiaFiltrado(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TPainelFaturaCia painel(&conexao, [] { return QStringLiteral("BENCH-PAINEL"); });
    const auto aba = AbaPainelFaturaCia(state.range(0));
    FiltrosPainelFaturaCia filtros;
    filtros.status = QStringLiteral("Todos");
    filtros.periodoIni = QDate::currentDate().addYears(-1).toString(QStringLiteral("dd/MM/yyyy"));
    filtros.periodoFim = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    mede(state, [&painel, aba, &filtros](benchmark::State& estado, Connection&) {
        painel.Abre(aba, filtros);
        estado.counters["linhas"] = double(painel.Lista(aba).recordCount());
    });
}
BENCHMARK(BM_PainelFaturaCiaFiltrado)
    ->Arg(int(AbaPainelFaturaCia::Controladoria))
    ->Arg(int(AbaPainelFaturaCia::Historico))
    ->Arg(int(AbaPainelFaturaCia::HistoricoDetalhes))
    ->Unit(benchmark::kMillisecond);

// What the panel's figures cost their writers, each rolled back: one item added to QBK's invoice
// of 1,000 items, one of its waybills given a CT-e (its invoice counted again), and one waybill
// registered on a day of QBL's (the day counted again).
void BM_ResumoPainelFaturaCia(benchmark::State& state)
{
    const QString comandos[] = {
        QStringLiteral("insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor) values ('QBK', 'F0000001', "
                       "'B000000001X', 10)"),
        QStringLiteral("update dbo.awb set cd_cte = '35261200000000000000570010000000011000000010' "
                       "where sig_transportadora = 'QBK' and awb = 'B000000500'"),
        QStringLiteral("insert into dbo.awb (sig_transportadora, awb, data_awb, total_awb, status) "
                       "values ('QBL', 'Z000000001', localtimestamp::date, 50, 'E')"),
    };
    const QString comando = comandos[state.range(0)];
    mede(state, [&comando](benchmark::State&, Connection& conexao) {
        conexao.executeScript(QStringLiteral("begin; ") + comando + QStringLiteral("; rollback"));
    });
}
BENCHMARK(BM_ResumoPainelFaturaCia)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
