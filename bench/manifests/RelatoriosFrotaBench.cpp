// The fleet desk's reports and batch at a forwarder's volumes, each with the requests it sends
// ("round_trips"):
// - the fuel order report of a month among 2,000,000 orders (the ones bench_abastecimento fills;
//   run that first): its detail and its summary per fuel, for every order of the month and for
//   one vehicle's, in the busiest month of the regular spread and in the overloaded one;
// - the status of 10,000 collector bags set from a workbook listing them: the workbook read and
//   the one call that changes the bags;
// - the local operations summary of a month of 20,000 manifests with 300,000 items: the print's
//   summary rows, the open operations and the report's main data.
// Runs on the Korvelta database the libpq environment names (built by scripts/dbbuild.sh with its
// seed, run as its administrator). Its first run adds the bags and the manifests and keeps them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "FuncaoGlobal/UGlobais.h"
#include "bench/manifests/VolumeAbastecimento.h"
#include "manifests/tela/UCadSacosLote.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/office/Planilha.h"

using korv::db::Connection;

namespace {

constexpr int kSacos = 10000;
constexpr int kRomaneios = 20000;
constexpr int kItensPorRomaneio = 15;

Connection& conexaoBench()
{
    static Connection conexao([] {
        korv::db::ConnectionSettings settings;
        settings.searchPath = QStringLiteral("dbo, public");
        return settings;
    }());
    if (!conexao.isOpen()) {
        conexao.open();
        conexao.execute(QStringLiteral("select dbo.vincula_identidade(1, 'ADMIN')"));
        conexao.setStatementTimeout(0);
    }
    return conexao;
}

template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& conexao = conexaoBench();
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        acao(conexao);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}

// The calendar month holding the most bench orders of the given fill (the filters the report
// screen sends for it), or nothing when that fill is missing.
QVariantList mesMaisCheio(Connection& conexao, const QString& autorizacao, const QVariant& placa)
{
    const QDate inicio = conexao.queryValue(QStringLiteral("select date_trunc('month', data_hora)::date "
                                                           "from dbo.ordem_abastecimento "
                                                           "where usuario = 'BENCH' and autorizacao = :a "
                                                           "group by 1 order by count(*) desc limit 1"),
                                            {autorizacao})
                             .toDate();
    if (!inicio.isValid())
        return {};
    return {inicio, inicio.addMonths(1).addDays(-1), QVariant(), placa, QVariant(), QVariant(), QVariant()};
}

void relatorioAbastecimento(benchmark::State& state, const QString& autorizacao, const QVariant& placa)
{
    Connection& conexao = conexaoBench();
    const QVariantList filtros = mesMaisCheio(conexao, autorizacao, placa);
    if (filtros.isEmpty()) {
        state.SkipWithError("no bench orders of this fill: run bench_abastecimento first");
        return;
    }
    qint64 linhas = 0;
    mede(state, [&](Connection& c) {
        korv::db::Dataset detalhe(&c, QStringLiteral("select * from dbo.relatorio_ordem_abastecimento(:i, :f, :m, :p, :b, :s, :l, 'P')"));
        detalhe.setParamValues(filtros);
        detalhe.open();
        linhas = detalhe.recordCount();
        korv::db::Dataset resumo(&c, QStringLiteral("select * from dbo.relatorio_ordem_abastecimento_resumo(:i, :f, :m, :p, :b, :s, :l)"));
        resumo.setParamValues(filtros);
        resumo.open();
        benchmark::DoNotOptimize(resumo.recordCount());
    });
    state.counters["rows"] = double(linhas);
}

// The busiest month of the regular spread (about 21,000 of the 2,000,000 orders).
void BM_RelatorioAbastecimentoMes(benchmark::State& state)
{
    relatorioAbastecimento(state, AutorizacaoBench(), QVariant());
}
BENCHMARK(BM_RelatorioAbastecimentoMes)->Unit(benchmark::kMillisecond);

void BM_RelatorioAbastecimentoMesVeiculo(benchmark::State& state)
{
    relatorioAbastecimento(state, AutorizacaoBench(), QStringLiteral("BF00777"));
}
BENCHMARK(BM_RelatorioAbastecimentoMesVeiculo)->Unit(benchmark::kMillisecond);

// The worst case: the overloaded month (about 242,000 orders, an eighth of the table).
void BM_RelatorioAbastecimentoMesPico(benchmark::State& state)
{
    relatorioAbastecimento(state, AutorizacaoBenchPico(), QVariant());
}
BENCHMARK(BM_RelatorioAbastecimentoMesPico)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RelatorioAbastecimentoMesPicoVeiculo(benchmark::State& state)
{
    relatorioAbastecimento(state, AutorizacaoBenchPico(), QStringLiteral("BF00777"));
}
BENCHMARK(BM_RelatorioAbastecimentoMesPicoVeiculo)->Unit(benchmark::kMillisecond);

void BM_SacosLote10000(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    conexao.executeScript(QStringLiteral("insert into dbo.cad_sacos (numero_saco, data_cadastro, flg_ativo, sig_local, usuario) "
                                         "select 50000000 + i, localtimestamp, 'A', 'SAO', 'BENCH' from generate_series(1, %1) i "
                                         "on conflict do nothing")
                              .arg(kSacos));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("sacos.xlsx"));
    std::vector<std::vector<QVariant>> linhas{{QStringLiteral("SACO")}};
    for (int i = 1; i <= kSacos; ++i)
        linhas.push_back({50000000 + i});
    korv::office::GravaPlanilhaXlsx(arquivo, QStringLiteral("Plan1"), linhas);
    int vez = 0;
    mede(state, [&](Connection& c) {
        const std::vector<int> numeros = TFCadSacosLote::NumerosDosSacos(korv::office::LePlanilha(arquivo));
        QStringList lista;
        for (int n : numeros)
            lista << QString::number(n);
        c.queryValue(QStringLiteral("select dbo.stored_sacos_status_lote(cast(:numeros as integer[]), :flag)"),
                     {QStringLiteral("{%1}").arg(lista.join(u',')), ++vez % 2 ? QStringLiteral("P") : QStringLiteral("A")});
    });
}
BENCHMARK(BM_SacosLote10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20,000 manifests of March 2026 (group 1, numbers from 7,000,000), 15 items each of every kind.
void preencheRomaneios(Connection& conexao)
{
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.romaneio where numero_seq > 7000000")).toInt() >= kRomaneios)
        return;
    std::fprintf(stderr, "bench_relatorios_frota: adding %d manifests with %d items (once)...\n", kRomaneios,
                 kRomaneios * kItensPorRomaneio);
    conexao.executeScript(QStringLiteral(
        "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, odom_inicial,"
        "  odom_final, ajud_carga1, dt_chegada, tp_rol, tp_oper, rastreado, usuario) "
        "select 1, 7000000 + r, 'KVT1A23', '52998224725', timestamp '2026-03-01 06:00' + (r % 30) * interval '1 day', "
        "  case when r % 4 = 0 then 'L' else 'E' end, 1000, 1000 + r % 90, 1, "
        "  timestamp '2026-03-01 15:00' + (r % 30) * interval '1 day', 'R', 'C', 'S', 'BENCH' "
        "  from generate_series(1, %1) r on conflict do nothing;"
        "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc,"
        "  realizada, emergencia, peso, cubagem, qtde, vl_declarado, codigo_ocorr) "
        "select 1, 7000000 + r, n, 1, (r * 100 + n)::text, (array['E','E','E','E','E','C','C','C','A','F','R','P','O','D','E'])[n], "
        "  case when n % 3 = 0 then 'N' else 'S' end, case when n = 1 then 'S' else 'N' end, n, n + 1, 1, 100, "
        "  case when n % 3 = 0 then '28' else '13' end "
        "  from generate_series(1, %1) r cross join generate_series(1, %2) n on conflict do nothing;"
        "analyze dbo.romaneio; analyze dbo.romaneioitem;")
                              .arg(kRomaneios)
                              .arg(kItensPorRomaneio));
}

void BM_ResumoRolMes(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheRomaneios(conexao);
    const QString sessao = conexao.queryValue(QStringLiteral("select dbo.sessao_resumo_rol()")).toString();
    int manifestos = 0;
    int vez = 0;
    double viagens = 0;
    Connection& c = conexao;
    for (auto _ : state) {
        const quint64 antes = c.roundTrips();
        const QString nome = QStringLiteral("RESROL%1").arg(++vez, 17, 10, QLatin1Char('0'));
        manifestos = c.queryValue(QStringLiteral("select dbo.stored_resumo_romaneio_ok('01/03/2026 00:00:00', "
                                                 "'31/03/2026 23:59:59', 'SAO', '', '', '', :n)"),
                                  {nome})
                         .toInt();
        korv::db::Dataset abertas(&c, QStringLiteral("select * from dbo.stored_operacoes_n_realizadas('SAO')"));
        abertas.open();
        korv::db::Dataset principal(&c, QStringLiteral("select * from dbo.view_relatorio_resumo_romaneio_principal "
                                                       "where tabela = :t and sessao = :s order by sigla_rol, emissao, numero_seq"));
        principal.setParamValues({nome, sessao});
        principal.open();
        benchmark::DoNotOptimize(principal.recordCount());
        viagens = double(c.roundTrips() - antes);
        state.PauseTiming();
        c.queryValue(QStringLiteral("select dbo.descarta_resumo_rol(:n)"), {nome});
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
    state.counters["manifests"] = manifestos;
}
BENCHMARK(BM_ResumoRolMes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QApplication aplicacao(argc, argv);
    UsuarioLogado = UsuarioLogadoCurto = QStringLiteral("ADMIN");
    GrupoEmpresaLogado = 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
