// Freight quotations at a forwarder's volumes: a client's history (its newest 1,000 of 500,000
// quotations), the save of a new quotation with three cubage rows, and the search of one
// quotation by its number. Reports the time of each and, as a counter, the requests sent to the
// database ("round_trips"). Runs on the Korvelta database the libpq environment names (built by
// scripts/dbbuild.sh with its seed). On its first run it adds 500,000 quotations of its clients,
// three cubage rows each, and keeps them; later runs only check they are there.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UMensagem.h"
#include "bench/common/ModuloDadosBench.h"
#include "dispatch/UNotaDespacho.h"
#include "pickups/modelo/UCotacao.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

using korv::db::Connection;
using korv::db::Currency;

namespace {

constexpr int kCotacoes = 500000;

// The data module the pricing steps reach, on the database the environment names.
Connection& conexaoBench()
{
    return *ModuloDadosBench().ADODatabase;
}

// Quotations spread over every client, the last 400 days; a fifth of them go to one busy client.
void preencheVolume(Connection& conexao)
{
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.cotacao_historico")).toLongLong() >= kCotacoes)
        return;
    std::fprintf(stderr, "bench_quotations: adding %d quotations (once)...\n", kCotacoes);
    conexao.setStatementTimeout(0);
    conexao.executeScript(QStringLiteral(
        "insert into dbo.cotacao_historico (sigla_grupo, cod_cotacao, cod_cnpj_cpf, data_hora, usuario, cod_grupoempresa, "
        "  sig_origem, sig_destino, tipo_tarifa, peso_real, peso_cubado, peso_taxado, qtde_vol, vl_declarado, total_frete) "
        "select 'SAO', 1000000 + i, case when i % 5 = 0 then c.cnpjs[1] else c.cnpjs[1 + i % c.n] end, "
        "  localtimestamp - make_interval(mins => i), 'BENCH', 1, 'GRU', 'CNF', 'A', 10, 12, 12, 2, 1000, 150 "
        "  from generate_series(1, %1) i "
        "  cross join (select array_agg(codigo_cnpj_cpf order by codigo_cnpj_cpf) as cnpjs, count(*)::integer as n "
        "                from dbo.cliente) c "
        "on conflict do nothing;"
        "insert into dbo.cotacao_cubagem (cod_cotacao, cod_cnpj_cpf, sequencia_cubagem, peso_real, comprimento, altura, "
        "  largura, qtde_volume, padrao_cubagem, tot_peso_cubado, total_qtde_cub) "
        "select h.cod_cotacao, h.cod_cnpj_cpf, s, 4, 50, 40, 30, 1, '167', 10.02, 10.02 "
        "  from dbo.cotacao_historico h cross join generate_series(1, 3) s where h.cod_cotacao >= 1000000 "
        "on conflict do nothing;"
        "select setval('dbo.cotacao_historico_seq', greatest((select max(cod_cotacao) from dbo.cotacao_historico), 1));"
        "analyze dbo.cotacao_historico; analyze dbo.cotacao_cubagem;")
                              .arg(kCotacoes));
}

QString clienteOcupado(Connection& conexao)
{
    return conexao.queryValue(QStringLiteral("select min(codigo_cnpj_cpf) from dbo.cliente")).toString();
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

void BM_HistoricoDoCliente(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TCotacao cotacao(&conexao);
    const QString cliente = clienteOcupado(conexao);
    mede(state, [&](Connection&) {
        cotacao.AbreHistorico(cliente);
        benchmark::DoNotOptimize(cotacao.Qry_Historico->recordCount());
    });
}
BENCHMARK(BM_HistoricoDoCliente)->Unit(benchmark::kMillisecond);

void BM_GravaCotacaoNova(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TCotacao cotacao(&conexao);
    const QString cliente = clienteOcupado(conexao);
    mede(state, [&](Connection&) {
        state.PauseTiming();
        cotacao.Limpa(false);
        cotacao.Modo = QStringLiteral("I");
        cotacao.CnpjPagador = cotacao.CnpjRemetente = cliente;
        cotacao.SiglaOrigem = QStringLiteral("GRU");
        cotacao.SiglaDestino = QStringLiteral("CNF");
        cotacao.TotalFrete = Currency::fromWhole(150);
        for (int i = 0; i < 3; ++i) {
            cotacao.Qry_Cubagem->append();
            cotacao.Qry_Cubagem->fieldByName(QStringLiteral("COMPRIMENTO")).setAsInteger(50);
            cotacao.Qry_Cubagem->fieldByName(QStringLiteral("QTDE_VOLUME")).setAsInteger(1);
            cotacao.Qry_Cubagem->post();
        }
        state.ResumeTiming();
        // The save, then the history reopened on the saved quotation, as the clerk sees it.
        benchmark::DoNotOptimize(cotacao.GravaConferida());
    });
}
BENCHMARK(BM_GravaCotacaoNova)->Unit(benchmark::kMillisecond);

// Calcular of a quotation from Campinas to Belo Horizonte with three cubage rows: the hidden
// note's own run plus the copies in and out.
void BM_CalculaCotacao(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    TCotacao cotacao(&conexao);
    cotacao.Nova(false);
    cotacao.CnpjPagador = cotacao.CnpjRemetente = QStringLiteral("33987654000100");
    cotacao.CnpjDestinatario = QStringLiteral("11222333000262");
    cotacao.UFOrigem = QStringLiteral("SP");
    cotacao.CidadeOrigem = QStringLiteral("CAMPINAS");
    cotacao.SiglaOrigem = QStringLiteral("VCP");
    cotacao.UFDestino = QStringLiteral("MG");
    cotacao.CidadeDestino = QStringLiteral("BELO HORIZONTE");
    cotacao.SiglaDestino = QStringLiteral("CNF");
    cotacao.Conteudo = QStringLiteral("DOCUMENTOS");
    cotacao.TipoEmbalagem = QStringLiteral("CAIXA");
    cotacao.ValorDeclarado = Currency::fromWhole(10000);
    const int medidas[3][3] = {{50, 40, 30}, {60, 50, 40}, {30, 30, 30}};
    for (const auto& m : medidas) {
        cotacao.Qry_Cubagem->append();
        cotacao.Qry_Cubagem->fieldByName(QStringLiteral("COMPRIMENTO")).setAsInteger(m[0]);
        cotacao.Qry_Cubagem->fieldByName(QStringLiteral("ALTURA")).setAsInteger(m[1]);
        cotacao.Qry_Cubagem->fieldByName(QStringLiteral("LARGURA")).setAsInteger(m[2]);
        cotacao.Qry_Cubagem->fieldByName(QStringLiteral("QTDE_VOLUME")).setAsInteger(1);
        cotacao.Qry_Cubagem->fieldByName(QStringLiteral("PESO_REAL")).setAsCurrency(Currency::fromWhole(10));
        cotacao.Qry_Cubagem->post();
    }
    // The service the clerk would choose for this payer and route.
    cotacao.Nota().Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO"))
        .setValue(conexao.queryValue(QStringLiteral("select id_servico from dbo.servico where cd_servico = 'DC-01'")));
    ModoSilencioso = true;
    mede(state, [&](Connection&) {
        cotacao.MarcaNaoCalculada();
        if (!cotacao.Calcular())
            state.SkipWithError(qPrintable(UltimaMensagemSilenciada));
    });
    ModoSilencioso = false;
}
BENCHMARK(BM_CalculaCotacao)->Unit(benchmark::kMillisecond);

// The same shipment as a hidden dispatch note priced by itself: what the quotation adds is the
// difference.
void BM_CalculaNotaEquivalente(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    TNotaDespacho nota(&conexao);
    nota.NovaND();
    korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    const auto define = [&nd](const char* campo, const QVariant& valor) { nd.fieldByName(QLatin1String(campo)).setValue(valor); };
    define("CIF_FOB", QStringLiteral("C"));
    define("REM_COD_CNPJ_CPF", QStringLiteral("33987654000100"));
    define("REM_CIDADE", QStringLiteral("CAMPINAS"));
    define("REM_ESTADO", QStringLiteral("SP"));
    define("REM_SIGLAAEREA", QStringLiteral("VCP"));
    define("DEST_COD_CNPJ_CPF", QStringLiteral("11222333000262"));
    define("DEST_CIDADE", QStringLiteral("BELO HORIZONTE"));
    define("DEST_ESTADO", QStringLiteral("MG"));
    define("DEST_SIGLAAEREA", QStringLiteral("CNF"));
    define("DATA_EMISSAO", QDateTime::currentDateTime());
    define("CONTEUDO", QStringLiteral("DOCUMENTOS"));
    define("EMBALAGEM", QStringLiteral("CAIXA"));
    define("VALOR_TOT_NOTA_FISCAL", QStringLiteral("10000"));
    define("EXT_ID_SERVICO", conexao.queryValue(QStringLiteral("select id_servico from dbo.servico where cd_servico = 'DC-01'")));
    const int medidas[3][3] = {{50, 40, 30}, {60, 50, 40}, {30, 30, 30}};
    for (const auto& m : medidas) {
        nota.Qry_Cubagem->append();
        nota.Qry_Cubagem->fieldByName(QStringLiteral("COMPRIMENTO")).setAsInteger(m[0]);
        nota.Qry_Cubagem->fieldByName(QStringLiteral("ALTURA")).setAsInteger(m[1]);
        nota.Qry_Cubagem->fieldByName(QStringLiteral("LARGURA")).setAsInteger(m[2]);
        nota.Qry_Cubagem->fieldByName(QStringLiteral("QTDE_VOLUME")).setAsInteger(1);
        nota.Qry_Cubagem->fieldByName(QStringLiteral("PESO_REAL")).setAsCurrency(Currency::fromWhole(10));
        nota.Qry_Cubagem->post();
    }
    ModoSilencioso = true;
    mede(state, [&](Connection&) {
        nota.MarcaNaoCalculada();
        try {
            nota.Calcular();
        } catch (const korv::db::Abort&) {
        }
        if (!nota.Calculada())
            state.SkipWithError(qPrintable(UltimaMensagemSilenciada));
    });
    ModoSilencioso = false;
}
BENCHMARK(BM_CalculaNotaEquivalente)->Unit(benchmark::kMillisecond);

void BM_PesquisaPorNumero(benchmark::State& state)
{
    mede(state, [](Connection& conexao) {
        korv::db::Dataset pesquisa(&conexao, QStringLiteral("select * from dbo.stored_pesquisa_cotacao(:n)"));
        pesquisa.setParamValues({1250000});
        pesquisa.open();
        benchmark::DoNotOptimize(pesquisa.recordCount());
    });
}
BENCHMARK(BM_PesquisaPorNumero)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
