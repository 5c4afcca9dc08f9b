// The loss cases at a forwarder's volumes: 200,000 cases with 1,000,000 occurrence records.
// Measures opening a case on the loss-case screen's path (case, history, justification authors,
// pending text and the latest record), an import of a 10,000-row sheet in one call, and a status
// revert.
// Runs on the Korvelta database the libpq environment names (built by scripts/dbbuild.sh, as its
// administrator). On its first run it adds the notes, cases and records and keeps them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "management/telas/UCasoPrejuizo.h"
#include "platform/db/Connection.h"

using korv::db::Connection;

namespace {

constexpr int kCasos = 200000;
constexpr int kRegistrosPorCaso = 5;
constexpr int kPrimeiraNota = 90000001;

Connection& conexaoBench()
{
    static Connection conexao([] {
        korv::db::ConnectionSettings settings;
        settings.searchPath = QStringLiteral("dbo, public");
        return settings;
    }());
    if (!conexao.isOpen())
        conexao.open();
    return conexao;
}

void preencheVolume(Connection& c)
{
    c.setStatementTimeout(0);
    if (c.queryValue(QStringLiteral("select count(*) from dbo.nota_despacho_prejuizo where numero_nd >= :n"),
                     {kPrimeiraNota})
            .toLongLong() >= kCasos)
        return;
    std::fprintf(stderr, "bench_gestao: adding %d cases with %d records (once)...\n", kCasos,
                 kCasos * kRegistrosPorCaso);
    c.executeScript(QStringLiteral(
        "insert into dbo.analise_resultado_tipo_ocorrencia (id_tipo, descricao, id_responsavel) "
        "  values (900001, 'BENCH', 2) on conflict do nothing;"
        "alter table dbo.nota_despacho disable trigger user;"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status, "
        "  status_ant) "
        "select 1, %1 + i, 'SAO', localtimestamp - interval '30 days', 'E', 'R' from generate_series(0, %2 - 1) i "
        "on conflict do nothing;"
        "alter table dbo.nota_despacho enable trigger user;"
        "insert into dbo.nota_despacho_prejuizo (cod_grupoempresa, numero_nd, usuario_inclusao_motivo) "
        "select 1, %1 + i, 'BENCH' from generate_series(0, %2 - 1) i on conflict do nothing;"
        "insert into dbo.nota_despacho_prejuizo_historico (cod_grupoempresa, numero_nd, seq, id_tipo, id_responsavel, "
        "  status, ocorrencia, justificativa, usuario_inclusao, usuario_justificativa, data_justificativa) "
        "select 1, %1 + i, s, 900001, 2, case when s < %3 then 'R' else 'P' end, 'OCORRENCIA ' || s, "
        "  'JUSTIFICATIVA', 'BENCH', 'BENCH', localtimestamp - make_interval(days => %3 - s) "
        "  from generate_series(0, %2 - 1) i, generate_series(1, %3) s on conflict do nothing;"
        "analyze dbo.nota_despacho; analyze dbo.nota_despacho_prejuizo; analyze dbo.nota_despacho_prejuizo_historico;")
                        .arg(kPrimeiraNota)
                        .arg(kCasos)
                        .arg(kRegistrosPorCaso));
}

void BM_AbreCaso(benchmark::State& state)
{
    Connection& c = conexaoBench();
    preencheVolume(c);
    TCasoPrejuizo caso(c);
    int i = 0;
    for (auto _ : state) {
        caso.abre(1, kPrimeiraNota + (i++ * 7919) % kCasos);
        benchmark::DoNotOptimize(caso.Historico.recordCount());
    }
}
BENCHMARK(BM_AbreCaso)->Unit(benchmark::kMillisecond);

// A 10,000-row sheet over 2,000 cases, imported in one call (rolled back, so every run starts
// from the same volume).
void BM_ImportaPlanilha(benchmark::State& state)
{
    Connection& c = conexaoBench();
    preencheVolume(c);
    c.executeScript(QStringLiteral(
        "create temp table if not exists auxnota_despacho_prejuizo as "
        "select * from dbo.planilha_nota_despacho_prejuizo where false; truncate auxnota_despacho_prejuizo;"
        "insert into auxnota_despacho_prejuizo select '1', (%1 + i % 2000)::text, '2', '900001', 'P', 'IMPORTADA ' || i "
        "  from generate_series(0, 9999) i;")
                        .arg(kPrimeiraNota));
    for (auto _ : state) {
        korv::db::Transaction transacao(c);
        benchmark::DoNotOptimize(c.queryValue(QStringLiteral("select dbo.stored_importa_nota_despacho_prejuizo()")));
        transacao.rollback();
    }
}
BENCHMARK(BM_ImportaPlanilha)->Unit(benchmark::kMillisecond)->Iterations(5);

// One delivered ND taken back to its manifest (rolled back).
void BM_ReverteStatus(benchmark::State& state)
{
    Connection& c = conexaoBench();
    preencheVolume(c);
    auto reverte = [&c](int nota) {
        korv::db::Transaction transacao(c);
        const QString resposta =
            c.queryValue(QStringLiteral("select retmsg from dbo.stored_reverte_status(0, 'SAO', :n, '', '', '')"),
                         {QString::number(nota)})
                .toString();
        transacao.rollback();
        return resposta;
    };
    if (!reverte(kPrimeiraNota).isEmpty()) {
        state.SkipWithError("the revert was refused: the notes hold no previous status");
        return;
    }
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(reverte(kPrimeiraNota + (i++ * 104729) % kCasos));
}
BENCHMARK(BM_ReverteStatus)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
