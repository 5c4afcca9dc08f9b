// The client registers at a large forwarder's volumes: the dispatch bench's (300,000 clients,
// 2,000,000 dispatch notes) plus volume_cadastros_cliente.sql (200,000 web accounts, 100,000
// bank outposts, the notes' returnable documents). Measures a notice to every client queued in
// one statement (rolled back after each run), the accounts screen opening on its first page and a
// search among the accounts on the server, and the pending-documents report's rows over a year.
// Reports the time of each and the requests sent to the database ("round_trips"). Runs on the
// Korvelta database the libpq environment names; on its first run it fills the volumes.
#include <benchmark/benchmark.h>

#include "FuncaoGlobal/UDMDatabase.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "bench/common/VolumeBench.h"
#include "parties/UFrmCliAcessoWeb.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

void BM_ComunicadoATodosOsClientes(benchmark::State& state)
{
    Connection& conexao = ConexaoModuloBench();
    int enfileirados = 0;
    MedeViagens(state, conexao, [&](benchmark::State& s) {
        korv::db::Transaction transacao(conexao);
        enfileirados = conexao
                           .queryValue(QStringLiteral("select dbo.stored_inclui_comunicado_email('Aviso bench', "
                                                      "'Mensagem', 'Titulo', 'C', 'BENCH')"))
                           .toInt();
        s.PauseTiming();
        transacao.rollback();
        s.ResumeTiming();
    });
    state.counters["mails"] = enfileirados;
}
BENCHMARK(BM_ComunicadoATodosOsClientes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AbreAcessosAoSite(benchmark::State& state)
{
    ConexaoModuloBench();  // the data module first: the screen opens on its connection
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        TFrmCliAcessoWeb tela;
        benchmark::DoNotOptimize(tela.Qry_Acessos->recordCount());
    });
}
BENCHMARK(BM_AbreAcessosAoSite)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PesquisaAcessoPorCnpj(benchmark::State& state)
{
    ConexaoModuloBench();
    TFrmCliAcessoWeb tela;
    int n = 0;
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        tela.Pesquisa(QStringLiteral("usuario"), QStringLiteral("WEB%1").arg(n++ * 997 % 200000, 6, 10, QLatin1Char('0')));
        benchmark::DoNotOptimize(tela.Qry_Acessos->recordCount());
    });
}
BENCHMARK(BM_PesquisaAcessoPorCnpj)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RelatorioDocPendenteUmAno(benchmark::State& state)
{
    Connection& conexao = ConexaoModuloBench();
    int linhas = 0;
    MedeViagens(state, conexao, [&](benchmark::State&) {
        korv::db::Dataset rel(&conexao, QStringLiteral("select * from dbo.relatorio_doc_pendente('0', '01/01/2025', "
                                                       "'31/12/2025', 'AGB')"));
        rel.open();
        linhas = rel.recordCount();
    });
    state.counters["rows"] = linhas;
}
BENCHMARK(BM_RelatorioDocPendenteUmAno)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        Connection conexao;
        PreencheVolumes(conexao, QStringLiteral(":/bench/dispatch/volume.sql"));
        PreencheVolumes(conexao, QStringLiteral(":/bench/cadastros_cliente/volume_cadastros_cliente.sql"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot fill the database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
