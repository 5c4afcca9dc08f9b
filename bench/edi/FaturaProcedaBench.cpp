// The PROCEDA files of one large customer invoice: 2,000 dispatch notes with 5,000 NFs, written
// as DOCCOB, CONEMB and OCOREN into a temporary working folder; and the CONEMB screen's file of a
// shipper without documents and of one with the invoice's 2,000 notes in the period.
// The invoice's notes are a small share of the table: the note table is grown with other
// shippers' notes to KORVELTA_BENCH_NOTAS notes (2,000,000 unless set), each with a transport
// document, so a query that reads the whole table shows.
// Runs on the Korvelta database the libpq environment names (built by scripts/dbbuild.sh, as its
// administrator). On its first run it adds the invoice, its notes, their NFs and the other notes,
// and keeps them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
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

// Other shippers' notes up to the table size asked for, in blocks of 200,000.
void cresceTabela(Connection& c)
{
    const int alvo = qEnvironmentVariableIsSet("KORVELTA_BENCH_NOTAS") ? qEnvironmentVariableIntValue("KORVELTA_BENCH_NOTAS")
                                                                      : 2000000;
    int total = c.queryValue(QStringLiteral("select count(*) from dbo.nota_despacho")).toInt();
    if (total >= alvo)
        return;
    std::fprintf(stderr, "bench_edi_fatura: growing the note table from %d to %d notes (once)...\n", total, alvo);
    c.execute(QStringLiteral("alter table dbo.nota_despacho disable trigger user"));
    while (total < alvo) {
        const int bloco = std::min(200000, alvo - total);
        c.execute(QStringLiteral(
                      "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, "
                      "  data_emissao, status, ext_cod_ctrc, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, "
                      "  dest_estado, cif_fob, valor_tot_frete_nd, quant_tot_pesotaxado, quant_tot_volume) "
                      "select 1, 10000000 + n, 'SAO', '1', localtimestamp - (n %% 700) * interval '1 day', 'E', "
                      "  10000000 + n, lpad((n %% 5000)::text, 8, '0') || '000100', 'OUTRO', '12345678000195', "
                      "  'DESTINO', 'SP', 'C', 50 + n %% 97, 1 + n %% 30, 1 "
                      "from generate_series(cast(:de as integer), cast(:ate as integer)) n on conflict do nothing")
                      .replace(QStringLiteral("%%"), QStringLiteral("%")),
                  {total + 1, total + bloco});
        total += bloco;
    }
    c.execute(QStringLiteral("alter table dbo.nota_despacho enable trigger user"));
    c.execute(QStringLiteral("analyze dbo.nota_despacho"));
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

// The CONEMB screen's lines for a shipper: arg 0 one without documents, 1 the invoice's shipper
// (its 2,000 notes in the last month).
void BM_ConembDoExpedidor(benchmark::State& state)
{
    const QString cnpj = state.range(0) == 0 ? QStringLiteral("99999999000199") : QStringLiteral("60123456000170");
    Connection& c = conexaoBench();
    for (auto _ : state) {
        const int linhas = c.queryValue(QStringLiteral("select count(*) from dbo.stored_conemb(1, :c, localtimestamp - "
                                                       "interval '30 days', localtimestamp, 'BENCH', 0, 'ddmmyy', 0, 0)"),
                                        {cnpj})
                               .toInt();
        if (state.range(0) == 1 && linhas != kNotas + 4)
            state.SkipWithError("the shipper's documents were not all listed");
    }
}
BENCHMARK(BM_ConembDoExpedidor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ModoSilencioso = true;
    preencheFatura(conexaoBench());
    cresceTabela(conexaoBench());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
