// The batch screen of dispatch notes at a large forwarder's volumes: a list of 15,000 NDs and a
// period of 15,000 NDs selected by the key query; the conversion preview of 1,000 NDs; the server
// recalculation of a batch with a fixed service on a route its tariff prices; a freight sheet of
// 10,000 rows staged, checked and applied. Reports the time and, as a counter, the requests sent
// to the database ("round_trips"). Work that writes runs in a transaction that is rolled back.
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...), filled on
// its first run with the dispatch bench's volumes (bench/dispatch/volume.sql: 2,000,000 notes).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <string_view>

#include "bench/common/ModuloDadosBench.h"
#include "bench/common/VolumeBench.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "documents/UImportaFreteND.h"
#include "documents/ULoteND.h"
#include "documents/UPreviewFiscal.h"
#include "platform/office/Planilha.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

// One connection, built on the first call and kept until the program ends. The benchmarks that use
// it share its session and its running count of requests, so a benchmark measures its own requests
// as a difference between two readings.
Connection& conexaoLote()
{
    static Connection conexao;
    return conexao;
}

// Sends the key query of a selection and counts its rows. The dataset is local, so each call
// queries the database again and no rows carry over from the run before.
int abreChaves(const SelecaoLote& s)
{
    Dataset chaves;
    chaves.setConnection(&conexaoLote());
    chaves.setSql(s.chaves);
    chaves.setParamValues(s.valores);
    chaves.open();
    return chaves.recordCount();
}

// Times both halves of a selection by list: turning 15,000 text lines into a key query, and
// running it. The lines are built once, before the loop, in the form "group - number", such as "2
// - 50000001".
void BM_ListaDe15000NDs(benchmark::State& state)
{
    Dataset nds;
    nds.setConnection(&conexaoLote());
    // PostgreSQL puts nulls first in a descending order; without "nulls last" the undated notes
    // would take the places of the newest ones.
    nds.setSql(QStringLiteral("select cod_grupoempresa, numero_nd from dbo.nota_despacho where status <> 'C'"
                              " order by data_emissao desc nulls last limit 15000"));
    nds.open();
    QStringList lista;
    for (nds.first(); !nds.eof(); nds.next())
        lista << QStringLiteral("%1 - %2").arg(nds.field(0).asInteger()).arg(nds.field(1).asInteger());
    int linhas = 0;
    double viagens = 0;
    for (auto _ : state) {
        // The connection's counter only accumulates, so the reading before the run is subtracted
        // from the one after it. The result is overwritten in each pass: the benchmark reports the
        // requests of the last run, not a sum.
        const quint64 antes = conexaoLote().roundTrips();
        linhas = abreChaves(MontaSelecaoNDLote({.acao = QStringLiteral("Imprimir"), .lista = lista}));
        viagens = double(conexaoLote().roundTrips() - antes);
    }
    // Counts the rows the query returned, not the lines given to it, so a selection that drops
    // notes shows up here.
    state.counters["nds"] = linhas;
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_ListaDe15000NDs)->Unit(benchmark::kMillisecond);

// Same measurement as the list, with the selection made by two dates that are worked out before
// the loop.
void BM_PeriodoDe15000NDs(benchmark::State& state)
{
    // The newest days that hold 15,000 NDs.
    const QDate ate = conexaoLote().queryValue(QStringLiteral("select max(data_emissao)::date from dbo.nota_despacho")).toDate();
    // The limit sits in a subquery because it must cut the notes to the newest 15,000 before min()
    // looks for the oldest of them. The cast to date drops the hour: if that note left at 10:00,
    // the period still starts with its whole day.
    const QDate de = conexaoLote()
                         .queryValue(QStringLiteral("select min(d)::date from (select data_emissao as d from dbo.nota_despacho"
                                                    " order by data_emissao desc nulls last limit 15000) s"))
                         .toDate();
    int linhas = 0;
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexaoLote().roundTrips();
        linhas = abreChaves(MontaSelecaoNDLote({.acao = QStringLiteral("Imprimir"), .de = de, .ate = ate}));
        viagens = double(conexaoLote().roundTrips() - antes);
    }
    state.counters["nds"] = linhas;
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_PeriodoDe15000NDs)->Unit(benchmark::kMillisecond);

// The list lines of the newest `quantas` NDs the condition admits.
QStringList ListaNDs(Connection& conexao, int quantas, const QString& condicao)
{
    Dataset nds;
    nds.setConnection(&conexao);
    // The condition is joined as text after "and", so one with an "or" at its top level needs its
    // own parentheses. The call to arg() applies to the last literal alone, so a percent sign
    // inside the condition is left as it is.
    nds.setSql(QStringLiteral("select cod_grupoempresa, numero_nd from dbo.nota_despacho where status <> 'C' and ") + condicao +
               QStringLiteral(" order by data_emissao desc nulls last limit %1").arg(quantas));
    nds.open();
    QStringList lista;
    for (nds.first(); !nds.eof(); nds.next())
        lista << QStringLiteral("%1 - %2").arg(nds.field(0).asInteger()).arg(nds.field(1).asInteger());
    // May hold fewer lines than asked for, when fewer notes meet the condition.
    return lista;
}

// Each run writes its own key batch, builds the fiscal selection on it and assembles the preview
// items, all inside the time.
void BM_PreviewDe1000NDs(benchmark::State& state)
{
    const QStringList lista = ListaNDs(conexaoLote(), 1000, QStringLiteral("coalesce(preemissao, '') <> 'S' and valor_tot_frete_nd > 0"));
    std::size_t itens = 0;
    double viagens = 0;
    for (auto _ : state) {
        LoteChavesND lote(conexaoLote());
        const SelecaoLote s = MontaSelecaoFiscalLote(lote, {.acao = QStringLiteral("Gerar"), .lista = lista});
        QStringList modais;
        // The count starts after the selection is built, so "round_trips" covers the assembling of
        // the items alone, while the time covers the batch and the selection too.
        const quint64 antes = conexaoLote().roundTrips();
        itens = MontaItensPreviewFiscal(conexaoLote(), 0, s.registros, s.valores, 0, modais).size();
        viagens = double(conexaoLote().roundTrips() - antes);
    }
    state.counters["nds"] = double(itens);
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_PreviewDe1000NDs)->Unit(benchmark::kMillisecond);

// Gives the batch's NDs the demo seed's priced route: paid by its sender 33987654000100 from
// Campinas to Belo Horizonte on the day the demo tariff holds, so that the fixed service prices
// each of them end to end (the generated notes' routes are not in the tariff of one client).
void DaRotaPrecificadaAoLote(Connection& conexao, const QString& lote)
{
    // The notes are found through the batch's rows in tempdb.planfrete, so the batch must be
    // written first; otherwise the update touches nothing. It changes real notes and relies on the
    // caller's transaction to undo it.
    conexao.execute(QStringLiteral(
                        "update dbo.nota_despacho nd set cif_fob = 'C', rem_cod_cnpj_cpf = '33987654000100',"
                        " rem_cidade = 'CAMPINAS', rem_estado = 'SP', rem_siglaaerea = 'VCP', local_coleta_cod_cidade = null,"
                        " dest_cidade = 'BELO HORIZONTE', dest_estado = 'MG', dest_siglaaerea = 'CNF',"
                        " local_entrega_cod_cidade = null, data_emissao = timestamp '2026-03-02 10:00'"
                        " from tempdb.planfrete k where k.lote = :lote and not k.aux"
                        " and k.cod_grupoempresa = nd.cod_grupoempresa and k.numero_nd = nd.numero_nd"),
                    {lote});
}

// The argument of the benchmark is the number of NDs. Only the server function is timed; writing
// the batch, moving its notes to the priced route and undoing it all happen with the clock
// stopped.
void BM_RecalculoServidor(benchmark::State& state)
{
    // The newest open NDs with a service, all given the demo seed's service DC-01 on its route.
    const int servico = conexaoLote()
                            .queryValue(QStringLiteral("select id_servico from dbo.servico where cd_cnpj_cpf = '33987654000100'"
                                                       " and cd_servico = 'DC-01'"))
                            .toInt();
    const QStringList lista = ListaNDs(conexaoLote(), int(state.range(0)),
                                       QStringLiteral("ext_cod_fatura is null and ext_id_servico is not null"));
    int recusadas = 0;
    double viagens = 0;
    QString primeiraRecusa;
    for (auto _ : state) {
        state.PauseTiming();
        // Opened before the route is changed, so that the rollback at the end of the pass undoes
        // the new routes together with the recalculated values.
        conexaoLote().execute(QStringLiteral("begin"));
        LoteChavesND lote(conexaoLote());
        lote.grava(lista);
        DaRotaPrecificadaAoLote(conexaoLote(), lote.nome());
        state.ResumeTiming();
        const quint64 antes = conexaoLote().roundTrips();
        // The function does its work when the query is opened and returns one row for each
        // refusal, so an empty result means that none was reported.
        Dataset recusas(&conexaoLote(), QStringLiteral("select erro from dbo.recalcula_lote_nd_servico(:lote, :servico)"));
        recusas.setParamValues({lote.nome(), servico});
        recusas.open();
        viagens = double(conexaoLote().roundTrips() - antes);
        state.PauseTiming();
        recusadas = recusas.recordCount();
        if (recusadas > 0) {
            recusas.first();
            primeiraRecusa = recusas.field(0).asString();
        }
        conexaoLote().execute(QStringLiteral("rollback"));
        state.ResumeTiming();
    }
    // Goes to stderr to stay out of the results on stdout. One message is enough to tell why a
    // batch was refused.
    if (!primeiraRecusa.isEmpty())
        std::fprintf(stderr, "first refusal: %s\n", qPrintable(primeiraRecusa));
    state.counters["nds"] = double(lista.size());
    state.counters["refused"] = recusadas;
    state.counters["round_trips"] = viagens;
}
// One run for each size, instead of letting the library repeat until it reaches its minimum time.
BENCHMARK(BM_RecalculoServidor)->Arg(1000)->Arg(15000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Staging, checking and applying all use this one connection, because the staged rows sit in
// pg_temp, which belongs to a single session.
void BM_PlanilhaFrete10000(benchmark::State& state)
{
    Connection& conexao = ConexaoModuloBench();
    const QStringList lista = ListaNDs(conexao, 10000, QStringLiteral("ext_cod_fatura is null and ext_cod_ctrc is null"
                                                                     " and ext_cod_house is null"));
    const QStringList titulos = TitulosPlanilhaFrete();
    // The first row of the sheet holds the titles; the data rows follow it.
    std::vector<std::vector<QVariant>> linhas{std::vector<QVariant>(titulos.begin(), titulos.end())};
    for (const QString& linha : lista) {
        // Each row is as wide as the titles, and the columns not set below stay null. Index 40 is
        // written, so the sheet needs at least 41 titles.
        std::vector<QVariant> valores(std::size_t(titulos.size()));
        // Splits the list line at its first hyphen: "2 - 50000001" gives 2 here and 50000001 on
        // the next line.
        valores[0] = linha.section(QLatin1Char('-'), 0, 0).trimmed().toInt();
        valores[1] = linha.section(QLatin1Char('-'), 1).trimmed().toInt();
        valores[12] = QStringLiteral("12,5");
        valores[13] = QStringLiteral("N");
        valores[40] = 300;
        linhas.push_back(valores);
    }
    // The folder is deleted with its file when this object goes out of scope, so it must outlive
    // the loop that reads the sheet.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("fretes.xlsx"));
    korv::office::GravaPlanilhaXlsx(arquivo, QStringLiteral("Plan1"), linhas);
    double encenar = 0, conferir = 0, aplicar = 0, viagens = 0;
    int resumo = 0;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        const quint64 antes = conexao.roundTrips();
        conexao.queryValue(QStringLiteral("select dbo.prepara_importacao_fatura_nd()"));
        if (!ImportaPlanilhaExcel(arquivo, titulos.join(QString()), QStringLiteral("auximpfatnd"), nullptr, conexao,
                                  int(titulos.size()) - 1)) {
            // The library requires the loop to be left after an error is set, so the function
            // returns without setting its counters.
            state.SkipWithError("the sheet was not staged");
            return;
        }
        // restart() returns the milliseconds so far and starts again from zero, so the three
        // phases do not overlap. Reading the keys back from the staged table counts as part of the
        // check.
        encenar = double(relogio.restart());
        QList<std::pair<int, int>> nds;
        Dataset chaves(&conexao, QStringLiteral("select cast(\"Grupo\" as integer), cast(\"ND\" as integer) from pg_temp.auximpfatnd"));
        chaves.open();
        for (chaves.first(); !chaves.eof(); chaves.next())
            nds.append({chaves.field(0).asInteger(), chaves.field(1).asInteger()});
        CriticaFiscalLote(conexao, nds);
        conferir = double(relogio.restart());
        conexao.execute(QStringLiteral("begin"));
        // Temporary tables follow the transaction in PostgreSQL, so the rollback below removes
        // this one as well.
        conexao.executeScript(QStringLiteral("drop table if exists pg_temp.importacaofreteimpressaondlote;"
                                             "create temp table importacaofreteimpressaondlote as select 1 as campo"));
        // count(*) makes the function run to its end while a single number travels back.
        resumo = conexao.queryValue(QStringLiteral("select count(*) from dbo.stored_importa_fatura_nd(0, 0)")).toInt();
        // Read before the rollback, so "apply_ms" leaves out the cost of undoing, which the
        // benchmark's total time includes.
        aplicar = double(relogio.elapsed());
        conexao.execute(QStringLiteral("rollback"));
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["rows"] = double(lista.size());
    state.counters["summary_rows"] = resumo;
    state.counters["stage_ms"] = encenar;
    state.counters["check_ms"] = conferir;
    state.counters["apply_ms"] = aplicar;
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_PlanilhaFrete10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // With this argument the database is not filled, and the benchmarks run on the notes it
    // already holds.
    const bool soSementeDemo = std::find(argv + 1, argv + argc, std::string_view("--demo_seed")) != argv + argc;
    benchmark::Initialize(&argc, argv);
    try {
        if (!soSementeDemo)
            PreencheVolumes(conexaoLote(), QStringLiteral(":/bench/dispatch/volume.sql"));
    } catch (const std::exception& e) {
        // A failed fill ends the program here, before a time is taken on an incomplete database.
        std::fprintf(stderr, "cannot fill the database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
