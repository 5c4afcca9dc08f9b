// Printing a dispatch note: the printer text (the print record with every derived text, then the
// bytes), the labels of an ND of 999 volumes, and the NF texts of 10,000 NFs. Reports the time of
// each and, as a counter, the requests sent to the database ("round_trips"); and the server's
// re-pricing of a note.
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...; built by
// scripts/dbbuild.sh, best after bench_dispatch filled it): it prints the newest ND of company
// group 1, adding one bench ND (1, 99999001) when the group has none.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "documents/UEtiquetasND.h"
#include "documents/UTextoND.h"
#include "documents/UTextosND.h"
#include "platform/db/Connection.h"

using korv::db::Connection;

namespace {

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

int ndDoBench(Connection& conexao)
{
    const QVariant numero = conexao.queryValue(QStringLiteral("select max(numero_nd) from dbo.nota_despacho where cod_grupoempresa = 1"));
    if (!numero.isNull())
        return numero.toInt();
    conexao.execute(QStringLiteral(
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, status_transacao, data_emissao, cif_fob, "
        "rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, dest_nome, dest_siglaaerea, dest_cep, quant_tot_volume, "
        "quant_tot_pesoreal, tipo_tabela, valor_tot_frete_nd) values (1, 99999001, 'E', 'OK', localtimestamp, 'C', "
        "'11222333000181', 'BENCH', 'GRU', 'BENCH', 'GIG', '20010000', 999, 500, 'A', 100)"));
    return 99999001;
}

template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& conexao = conexaoBench();
    const int nd = ndDoBench(conexao);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        acao(conexao, nd);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}

void BM_TextoND(benchmark::State& state)
{
    mede(state, [](Connection& conexao, int nd) {
        const RegistroImpressaoND registro = LeRegistroImpressaoND(conexao, 1, nd);
        OpcoesTextoND opcoes;
        opcoes.modelo = 2;
        opcoes.agora = QDateTime::currentDateTime();
        benchmark::DoNotOptimize(ImprimeTextoND(registro, opcoes).bytes.size());
    });
}
BENCHMARK(BM_TextoND)->Unit(benchmark::kMillisecond);

void BM_Etiquetas999Volumes(benchmark::State& state)
{
    mede(state, [](Connection& conexao, int nd) {
        DadosEtiquetaND dados = LeDadosEtiquetaND(conexao, 1, nd, QStringLiteral("1,2,3,"), 1, QStringLiteral("ADMIN"));
        dados.volumes = 999;
        benchmark::DoNotOptimize(EtiquetasZPL(dados).size());
    });
}
BENCHMARK(BM_Etiquetas999Volumes)->Unit(benchmark::kMillisecond);

void BM_EtiquetasZPLSo999(benchmark::State& state)
{
    DadosEtiquetaND dados;
    dados.grupo = 1;
    dados.numero = 1234567;
    dados.volumes = 999;
    dados.firma = QStringLiteral("Korvelta Cargas Aereas");
    for (auto _ : state)
        benchmark::DoNotOptimize(EtiquetasZPL(dados).size());
}
BENCHMARK(BM_EtiquetasZPLSo999)->Unit(benchmark::kMillisecond);

void BM_MontaTextoNFs10000(benchmark::State& state)
{
    QStringList numeros;
    for (int i = 0; i < 10000; ++i)
        numeros << QString::number(100000 + (i * 7919) % 20000);  // unordered, with gaps and runs
    for (auto _ : state)
        benchmark::DoNotOptimize(MontaTextoNFs(numeros, true, nullptr).linhaNFs.size());
}
BENCHMARK(BM_MontaTextoNFs10000)->Unit(benchmark::kMillisecond);

// The server's re-pricing of one note with a service (the print's and the batch's call): the
// worked example of the pricing rules (Campinas to Belo Horizonte, service DC-01, three cubage
// rows), kept as bench ND (1, 99999002).
void BM_RecalculoNoServidor(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    conexao.execute(QStringLiteral("delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 99999002"));
    conexao.execute(QStringLiteral(
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, status_transacao, tipo_nd_ctrc, data_emissao, "
        "cif_fob, rem_cod_cnpj_cpf, rem_nome, rem_cidade, rem_estado, rem_siglaaerea, dest_cod_cnpj_cpf, dest_nome, "
        "dest_cidade, dest_estado, dest_siglaaerea, conteudo, tipo_tabela, tarifa_calc, advalorem_calc, coleta_calc, "
        "entrega_calc, despacho_calc, outros_calc, desconto_calc, preemissao, ext_id_servico) "
        "select 1, 99999002, 'L', 'OK', 'N', '2026-03-02 10:00', 'C', '33987654000100', 'BENCH', 'CAMPINAS', 'SP', 'VCP', "
        "'11222333000262', 'BENCH', 'BELO HORIZONTE', 'MG', 'CNF', 'DOCUMENTOS', 'A', 'S', 'S', 'S', 'S', 'S', 'S', 'S', "
        "'N', id_servico from dbo.servico where cd_servico = 'DC-01'"));
    conexao.execute(QStringLiteral(
        "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, "
        "valor_notafiscal) values (1, 99999002, 1, '4711', 10000)"));
    conexao.execute(QStringLiteral(
        "insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, comprimento, altura, "
        "largura, qtde_volume, peso_real) values (1, 99999002, 1, 50, 40, 30, 2, 12), (1, 99999002, 2, 60, 50, 40, 1, 15), "
        "(1, 99999002, 3, 30, 30, 30, 3, 9)"));
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        conexao.execute(QStringLiteral("select dbo.stored_servico_calcula_nd_ext(1, 99999002)"));
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_RecalculoNoServidor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
