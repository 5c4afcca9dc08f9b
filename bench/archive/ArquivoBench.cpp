// The document archive at a forwarder's volumes: 1,000,000 archived documents in 10,000 boxes
// and 2,000,000 dispatch notes. Measures the check of a typed note (leaving its number), its save
// with the delivery confirmation, and the box lookup.
// Runs on the Korvelta database the libpq environment names (built by scripts/dbbuild.sh, as its
// administrator). On its first run it adds the notes, boxes, bags and documents and keeps them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "FuncaoGlobal/UMensagem.h"
#include "archive/UArquivoDocumentos.h"
#include "platform/db/Connection.h"

using korv::db::Connection;

namespace {

constexpr int kNotas = 2000000;
constexpr int kCaixas = 10000;  // 10 bags of 10 documents each
constexpr int kPrimeiraNota = 80000001;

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
    if (c.queryValue(QStringLiteral("select count(*) from dbo.nota_despacho where numero_nd >= :n"), {kPrimeiraNota})
            .toLongLong() < kNotas) {
        std::fprintf(stderr, "bench_arquivo: adding %d dispatch notes (once)...\n", kNotas);
        c.executeScript(QStringLiteral(
            "alter table dbo.nota_despacho disable trigger user;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status, "
            "  ext_data_entrega_realizada, ext_recebedor) "
            "select 1, %1 + i, 'SAO', localtimestamp - interval '30 days', 'E', localtimestamp - interval '10 days', "
            "  'RECEBEDOR' from generate_series(0, %2 - 1) i on conflict do nothing;"
            "alter table dbo.nota_despacho enable trigger user; analyze dbo.nota_despacho;")
                            .arg(kPrimeiraNota)
                            .arg(kNotas));
    }
    if (c.queryValue(QStringLiteral("select count(*) from dbo.arquivo_caixas")).toLongLong() < kCaixas) {
        std::fprintf(stderr, "bench_arquivo: adding %d boxes with 1,000,000 documents (once)...\n", kCaixas);
        c.executeScript(QStringLiteral(
            "insert into dbo.arquivo_caixas (cod_caixa, descricao, usuario) "
            "select i, 'CAIXA ' || i, 'BENCH' from generate_series(1, %1) i on conflict do nothing;"
            "insert into dbo.arquivo_sacos (cod_caixa, cod_saco, descricao) "
            "select c, s, 'SACO ' || s from generate_series(1, %1) c, generate_series(1, 10) s on conflict do nothing;"
            "insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) "
            "select c, s, 'N', '1', (%2 + ((c - 1) * 100 + (s - 1) * 10 + d))::text "
            "  from generate_series(1, %1) c, generate_series(1, 10) s, generate_series(0, 9) d "
            "on conflict do nothing;"
            "analyze dbo.arquivo_caixas; analyze dbo.arquivo_sacos; analyze dbo.arquivo_documentos;")
                            .arg(kCaixas)
                            .arg(kPrimeiraNota));
    }
    // The bench's own box and bags for the saves.
    c.executeScript(QStringLiteral(
        "delete from dbo.arquivo_documentos where cod_caixa = 999999;"
        "delete from dbo.arquivo_sacos where cod_caixa = 999999;"
        "delete from dbo.arquivo_confirmacao_entrega where usuario = 'BENCH';"
        "insert into dbo.arquivo_caixas (cod_caixa, descricao, usuario) values (999999, 'BENCH', 'BENCH') "
        "  on conflict do nothing;"
        "insert into dbo.arquivo_sacos (cod_caixa, cod_saco) select 999999, s from generate_series(1, 10) s;"));
}

// A note archived nowhere yet: numbers past the archived million.
int NotaLivre(int i)
{
    return kPrimeiraNota + 1000000 + (i % 900000);
}

void BM_ValidaNota(benchmark::State& state)
{
    TArquivoDocumentos arquivo(conexaoBench());
    int i = 0;
    for (auto _ : state) {
        TDocumentoArquivo doc;
        doc.tipo = QStringLiteral("N");
        doc.empresa = QStringLiteral("1");
        doc.numero = QString::number(NotaLivre(i++ * 7919));
        benchmark::DoNotOptimize(arquivo.ValidaDocumento(doc, 1));
    }
}
BENCHMARK(BM_ValidaNota)->Unit(benchmark::kMillisecond);

void BM_GravaNota(benchmark::State& state)
{
    Connection& c = conexaoBench();
    TArquivoDocumentos arquivo(c);
    int i = 0;
    for (auto _ : state) {
        TDocumentoArquivo doc;
        doc.tipo = QStringLiteral("N");
        doc.empresa = QStringLiteral("1");
        doc.numero = QString::number(NotaLivre(i));
        doc.usuarioArquivo = QStringLiteral("BENCH");
        doc.dataEntrega = QDateTime::currentDateTime().addDays(-5);
        doc.recebedor = QStringLiteral("RECEBEDOR");
        if (!arquivo.Grava(doc, 999999, 1 + (i / 100) % 10))
            state.SkipWithError("refused");
        if (++i % 1000 == 0) {
            state.PauseTiming();
            c.execute(QStringLiteral("delete from dbo.arquivo_documentos where cod_caixa = 999999"));
            state.ResumeTiming();
        }
    }
    c.execute(QStringLiteral("delete from dbo.arquivo_documentos where cod_caixa = 999999"));
}
BENCHMARK(BM_GravaNota)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_PesquisaCaixa(benchmark::State& state)
{
    Connection& c = conexaoBench();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.run(QStringLiteral("select * from dbo.view_arquivo_caixas "
                                                      "where dbo.normaliza(descricao) like :p order by cod_caixa "
                                                      "limit 200"),
                                       {QStringLiteral("CAIXA %1%").arg(1 + i++ % kCaixas)}));
    }
}
BENCHMARK(BM_PesquisaCaixa)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ModoSilencioso = true;
    preencheVolume(conexaoBench());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
