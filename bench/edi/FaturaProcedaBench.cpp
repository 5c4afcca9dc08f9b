// The PROCEDA files of one large customer invoice: 2,000 dispatch notes with 5,000 NFs, written
// as DOCCOB, CONEMB and OCOREN into a temporary working folder.
// Runs on the Korvelta database the libpq environment names (built by scripts/dbbuild.sh, as its
// administrator). On its first run it adds the invoice, its notes and their NFs and keeps them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "FuncaoGlobal/UMensagem.h"
#include "edi/UArquivoFaturaProceda.h"
#include "platform/db/Connection.h"

using korv::db::Connection;

namespace {

constexpr int kNotas = 2000;
constexpr int kFatura = 990001;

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

void preencheFatura(Connection& c)
{
    c.setStatementTimeout(0);
    if (c.queryValue(QStringLiteral("select count(*) from dbo.faturaitem where num_fat = :f"), {kFatura}).toInt() ==
        kNotas)
        return;
    std::fprintf(stderr, "bench_edi_fatura: adding an invoice of %d notes and their NFs (once)...\n", kNotas);
    c.executeScript(QStringLiteral(
        "alter table dbo.nota_despacho disable trigger user;"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, "
        "  data_emissao, status, ext_cod_ctrc, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, "
        "  dest_estado, cif_fob, valor_tot_frete_nd, ext_data_entrega_realizada, ext_recebedor) "
        "select 1, 70000000 + i, 'SAO', '1', localtimestamp - interval '20 days', 'E', 6000000 + i, "
        "  '60123456000170', 'REMETENTE', '12345678000195', 'DESTINO ' || i, 'MG', 'C', 100 + i %% 97, "
        "  localtimestamp - interval '5 days', 'RECEBEDOR' from generate_series(1, %1) i on conflict do nothing;"
        "alter table dbo.nota_despacho enable trigger user;"
        "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
        "  numero_notafiscal, data_notafiscal, valor_notafiscal, serie_nf) "
        "select 1, 70000000 + i, s, (i * 3 + s)::text, current_date - 21, 1000 + s, '1' "
        "  from generate_series(1, %1) i, generate_series(1, 3) s where s <= 2 or i %% 2 = 0 "
        "on conflict do nothing;"
        "insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, sig_banco, cod_cnpj_cpf, data_emissao, "
        "  data_vencimento, tot_bruto, tot_liquido) values (1, %2, 'C', 'BB', '60123456000170', current_date - 3, "
        "  current_date + 27, 250000, 250000) on conflict do nothing;"
        "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) "
        "select 1, %2, 1, 70000000 + i from generate_series(1, %1) i on conflict do nothing;"
        "analyze dbo.nota_despacho; analyze dbo.nota_despacho_notafiscal; analyze dbo.faturaitem;")
                        .arg(kNotas)
                        .arg(kFatura)
                        .replace(QStringLiteral("%%"), QStringLiteral("%")));
}

void BM_ArquivosDaFatura(benchmark::State& state)
{
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    for (auto _ : state) {
        TArquivoFaturaProceda arquivo(conexaoBench());
        const TResultadoFatura r = arquivo.Gera(1, QString::number(kFatura), false, QStringLiteral("BENCH"));
        if (r.doccob.isEmpty() || r.conemb.isEmpty() || r.ocoren.isEmpty())
            state.SkipWithError("a file was not written");
    }
}
BENCHMARK(BM_ArquivosDaFatura)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ModoSilencioso = true;
    preencheFatura(conexaoBench());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
