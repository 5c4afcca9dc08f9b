// The management report wizard's reports on the dispatch bench's volumes (2,000,000 dispatch
// notes, with about 500,000 waybills over their air notes and the airlines' invoices charging
// them): the rows of March 2024 (of about 40,000 notes, the 13,500 of the session's company group,
// each analysed; of its waybills, the 3,400 of the group's notes) read by the report service's
// call with free access for the production report, the operational RPO, its summary per payer,
// the operational and commercial RPO and the AWB discount report; "Avançar" to the zip of each of
// them with all its columns, through the report service; the report's columns offered on step 3;
// the yearly ND-emission workbook of 2023 (about 480,000 notes) filled from its template; and the
// vehicle productivity workbook of 31 days of 300 manifests a day (20 items each). Reports the
// time of each, the rows read and the requests sent ("round_trips"). Runs on the Korvelta
// database the libpq environment names, filled by the dispatch bench's volume file first.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <QDateTime>
#include <QFileInfo>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWeb.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/office/ModeloXlsx.h"
#include "management/telas/UPlanilhaProdutividade.h"
#include "management/telas/UWizardPlanEmissaoND.h"
#include "management/telas/UWizardRelatorio.h"
#include "webapp/ServidorWeb.h"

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

// Reads a month's rows of a report function as the report service calls it.
void leMesDoRelatorio(benchmark::State& state, const QString& chamada, const QString& campos)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    int linhas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        korv::db::Dataset dados(&c, chamada);
        dados.setParamValues({kSessao, campos});
        dados.open();
        linhas = 0;
        for (; !dados.eof(); dados.next())
            ++linhas;
    });
    state.counters["linhas"] = double(linhas);
    ConfereBench(state, linhas > 0, "the month gave no rows");
}

void BM_RelatorioProducaoDoMes(benchmark::State& state)
{
    leMesDoRelatorio(state,
                     QStringLiteral("select * from dbo.stored_rel_producao(:s, :c, '01/03/2024 00:00', '31/03/2024 23:59', "
                                    "'TODAS', 'TODAS', '', '')"),
                     QStringLiteral("[numero_nd], [receita]"));
}
BENCHMARK(BM_RelatorioProducaoDoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The operational RPO of the same month, with the seeded free-access level (no group, no monitor).
void BM_RelatorioRPODoMes(benchmark::State& state)
{
    leMesDoRelatorio(state,
                     QStringLiteral("select * from dbo.stored_rel_rpo(:s, :c, '01/03/2024 00:00', '31/03/2024 23:59', "
                                    "'TODAS', 'TODAS', '', '', '')"),
                     QStringLiteral("[numero_nd], [resultado]"));
}
BENCHMARK(BM_RelatorioRPODoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The RPO summary per payer and the operational and commercial RPO of the same month.
void BM_RelatorioRPOResumoDoMes(benchmark::State& state)
{
    leMesDoRelatorio(state,
                     QStringLiteral("select * from dbo.stored_rel_rpo_resumo(:s, :c, '01/03/2024 00:00', '31/03/2024 23:59', "
                                    "'TODAS', 'TODAS', '')"),
                     QStringLiteral("[pagador], [resultado]"));
}
BENCHMARK(BM_RelatorioRPOResumoDoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RelatorioRPOOpCoDoMes(benchmark::State& state)
{
    leMesDoRelatorio(state,
                     QStringLiteral("select * from dbo.stored_rel_rpo_opco(:s, :c, '01/03/2024 00:00', '31/03/2024 23:59', "
                                    "'TODAS', 'TODAS', '')"),
                     QStringLiteral("[numero_nd], [nome_vendedor]"));
}
BENCHMARK(BM_RelatorioRPOOpCoDoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The AWB discount report of the month's waybills (of about 500,000), each priced by its route.
void BM_RelatorioDescontoAWBDoMes(benchmark::State& state)
{
    leMesDoRelatorio(state,
                     QStringLiteral("select * from dbo.stored_rel_desconto_awb(:s, :c, '01/03/2024 00:00', "
                                    "'31/03/2024 23:59', 'TODAS', 'TODAS', '')"),
                     QStringLiteral("[awb], [desconto_tarifa]"));
}
BENCHMARK(BM_RelatorioDescontoAWBDoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Avançar" of step 4 to the zip, for the report of the code given with all its columns: the
// request's web session, the catalogue's filter texts, the request lines stored and posted to
// the report service (in this process, on the same database), which runs the report, fills its
// template and answers the zip. The round trips are the desktop's.
void BM_AvancarAteOZip(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    static korv::webapp::ServidorWeb* servico = [] {
        auto* s = new korv::webapp::ServidorWeb(korv::webapp::ConfiguracaoServidorWeb{});
        s->inicia();
        return s;
    }();
    UrlBaseWeb = servico->base();
    const int codigo = int(state.range(0));
    WizardRelatorio wizard;
    {
        korv::db::Dataset rel(&c, QStringLiteral("select rel_stored, rel_template, rel_cell_cb, rel_cell_cs, id_relatorio "
                                                 "from dbo.cad_relatorio where rel_codigo = :c"));
        rel.setParamValues({codigo});
        rel.open();
        wizard.relatorio = {codigo, rel.field(0).asString(), rel.field(1).asString(), rel.field(2).asString(),
                            rel.field(3).asString(), int(rel.field(4).asInteger())};
        QStringList colunas;
        korv::db::Dataset cols(&c, QStringLiteral("select '[' || coluna || ']' from dbo.colunas_relatorio_gerencial(:c)"));
        cols.setParamValues({codigo});
        cols.open();
        for (; !cols.eof(); cols.next())
            colunas << cols.field(0).asString();
        wizard.marcaTodas(colunas, colunas);
    }
    FiltrosWizard filtros;
    filtros.inicio = QDate(2024, 3, 1);
    filtros.fim = QDate(2024, 3, 31);
    QTemporaryDir pasta;
    qint64 bytes = 0;
    QString erro;
    static int pedidos = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        const QString sessao = kSessao + QString::number(++pedidos) + QString::number(QDateTime::currentMSecsSinceEpoch());
        c.execute(QStringLiteral("insert into dbo.internet_session (username, session_id, cod_grupoempresa, dt_expira) "
                                 "values ('ADMIN', dbo.hash_sessao_web(:s), 1, clock_timestamp() + interval '5 minutes')"),
                  {sessao});
        const QString comando = wizard.montaComando(filtros, [&](const QString& controle) {
            return c.queryValue(QStringLiteral("select cam_alias from dbo.cad_relcampos where cam_nome = :n and rel_codigo = :r"),
                                {controle, codigo})
                .toString();
        });
        const QString arquivo = pasta.filePath(QStringLiteral("Plan.zip"));
        BaixaRelatorioSessao(sessao, wizard.linhasPedido(comando, filtros, sessao), arquivo, &erro);
        bytes = QFileInfo(arquivo).size();
    });
    state.counters["kb_zip"] = double(bytes) / 1024;
    ConfereBench(state, bytes > 0, "no zip came back");
    if (bytes == 0)
        std::fprintf(stderr, "%s\n", qUtf8Printable(erro));
}
BENCHMARK(BM_AvancarAteOZip)->Arg(5)->Arg(2)->Arg(3)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(2);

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
    return RodaBenchComVolumes(argc, argv,
                               {QStringLiteral(":/bench/dispatch/volume.sql"), QStringLiteral(":/bench/management/desconto_awb.sql")});
}
