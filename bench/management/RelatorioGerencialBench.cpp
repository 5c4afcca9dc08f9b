// The production report of the management report wizard on the dispatch bench's volumes
// (2,000,000 dispatch notes): the report's rows of March 2024 (of about 40,000 notes, the 13,500
// of the session's company group, each analysed) read by the report service's call with free
// access, the operational RPO of the same month, the report's columns offered on step 3, the yearly
// ND-emission workbook of 2023 (about 480,000 notes) filled from its template, and the vehicle
// productivity workbook of 31 days of 300 manifests a day (20 items each). Reports the time of
// each, the rows read and the requests sent ("round_trips"). Runs on the Korvelta database the
// libpq environment names, filled by the dispatch bench's volume file first.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/office/ModeloXlsx.h"
#include "management/telas/UPlanilhaProdutividade.h"
#include "management/telas/UWizardPlanEmissaoND.h"

using korv::db::Connection;

namespace {

const QString kSessao = QStringLiteral("BENCHWIZARD");

Connection& conexaoBench()
{
    Connection& c = ConexaoLogadaBench();
    static const bool pronta = [&] {
        SessaoWebBench(c, kSessao);
        c.execute(QStringLiteral("insert into dbo.usuario_relatorio_gerencial (cod_grupoempresa, usuario, nivel_rp, nivel_rpo) "
                                 "select 1, 'ADMIN', 4, n.id_nivel from dbo.nivel_rpo n where n.acesso_livre "
                                 "order by n.id_nivel limit 1 on conflict do nothing"));
        return true;
    }();
    (void)pronta;
    return c;
}

void BM_RelatorioProducaoDoMes(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    int linhas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        korv::db::Dataset dados(&c, QStringLiteral("select * from dbo.stored_rel_producao(:s, :c, '01/03/2024 00:00', "
                                                   "'31/03/2024 23:59', 'TODAS', 'TODAS', '', '')"));
        dados.setParamValues({kSessao, QStringLiteral("[numero_nd], [receita]")});
        dados.open();
        linhas = 0;
        for (; !dados.eof(); dados.next())
            ++linhas;
    });
    state.counters["linhas"] = double(linhas);
    ConfereBench(state, linhas > 0, "the month gave no rows");
}
BENCHMARK(BM_RelatorioProducaoDoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The operational RPO of the same month, with the seeded free-access level (no group, no monitor).
void BM_RelatorioRPODoMes(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    int linhas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        korv::db::Dataset dados(&c, QStringLiteral("select * from dbo.stored_rel_rpo(:s, :c, '01/03/2024 00:00', "
                                                   "'31/03/2024 23:59', 'TODAS', 'TODAS', '', '', '')"));
        dados.setParamValues({kSessao, QStringLiteral("[numero_nd], [resultado]")});
        dados.open();
        linhas = 0;
        for (; !dados.eof(); dados.next())
            ++linhas;
    });
    state.counters["linhas"] = double(linhas);
    ConfereBench(state, linhas > 0, "the month gave no rows");
}
BENCHMARK(BM_RelatorioRPODoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ColunasDoRelatorio(benchmark::State& state)
{
    Connection& c = conexaoBench();
    int colunas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        korv::db::Dataset dados(&c, QStringLiteral("select coluna from dbo.colunas_relatorio_gerencial(5)"));
        dados.open();
        colunas = dados.recordCount();
    });
    state.counters["colunas"] = double(colunas);
}
BENCHMARK(BM_ColunasDoRelatorio)->Unit(benchmark::kMillisecond);

void BM_PlanilhaEmissaoNDDoAno(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    QTemporaryDir pasta;
    const QString modelo = QStringLiteral(KORVELTA_SOURCE_DIR "/webapp/modelos/relatorios/pesoxnd.xlsx");
    MedeViagens(state, c, [&](benchmark::State&) {
        planilha_emissao_nd::gera(c, modelo, QStringLiteral("2023"), pasta.filePath(QStringLiteral("ano.xlsx")), [] {});
    });
    korv::office::ModeloXlsx feita(pasta.filePath(QStringLiteral("ano.xlsx")));
    state.counters["peso_jan"] = feita.leCelula(QStringLiteral("Resumo"), 6, 1).toDouble();
    ConfereBench(state, feita.leCelula(QStringLiteral("Resumo"), 6, 1).toDouble() > 0, "the year gave no weight");
}
BENCHMARK(BM_PlanilhaEmissaoNDDoAno)->Unit(benchmark::kMillisecond)->Iterations(2);

// 300 manifests a day over the last 31 days, 20 items each, on the demo fleet (kept once made).
void preencheRomaneios(Connection& c)
{
    c.executeScript(QStringLiteral(
        "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, emissao, status, tp_oper, odom_inicial, "
        "odom_final, custo) "
        "select 1, 5000000 + n, (array['KVT1A23', 'KVT2B34', 'KVT3C45'])[1 + n % 3], "
        "current_date - 30 + (n / 300) + (n % 600) * interval '1 minute', 'E', (array['C', 'A', 'E', 'D'])[1 + n % 4], "
        "0, 20 + n % 80, 50 + n % 100 "
        "from generate_series(0, 9299) n "
        "where not exists (select 1 from dbo.romaneio where cod_grp_emp_origem = 1 and numero_seq = 5000000);"
        "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, peso, qtde, vl_frete, "
        "realizada, codigo_ocorr) "
        "select 1, 5000000 + n, i, (n * 20 + i)::varchar, 'E', 10 + (n + i) % 90, 1 + i % 4, 20 + i, "
        "case when (n + i) % 5 = 0 then 'N' else 'S' end, case when (n + i) % 5 = 0 then null else '13' end "
        "from generate_series(0, 9299) n cross join generate_series(1, 20) i "
        "where not exists (select 1 from dbo.romaneioitem where cod_grp_emp_origem = 1 and numero_seq = 5000000);"));
}

void BM_ProdutividadeDe31Dias(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    preencheRomaneios(c);
    const QString modelo =
        QStringLiteral(KORVELTA_SOURCE_DIR "/webapp/modelos/relatorios/ProdutividadeVeiculo/TemplateCabecalho1.xlsx");
    int abas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        korv::office::ModeloXlsx pasta(modelo);
        ParametrosProdutividade p;
        p.inicio = QDate::currentDate().addDays(-30);
        p.fim = QDate::currentDate();
        p.tipoRol = QStringLiteral("C");
        PlanilhaProdutividade(c, pasta, p).GeraPlanilhasProdutividade();
        abas = int(pasta.abas().size());
    });
    state.counters["abas"] = abas;
    ConfereBench(state, abas == 32, "31 day sheets and the period's");
}
BENCHMARK(BM_ProdutividadeDe31Dias)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv, {QStringLiteral(":/bench/dispatch/volume.sql")});
}
