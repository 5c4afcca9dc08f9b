// The road document's issue at a forwarder's volumes: one ND check with its conversion (and the
// undo that lets the next iteration convert again), and "Aplicar" of the range dialog on 10,000
// documents. Reports the time and, as a counter, the requests sent to the database
// ("round_trips").
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...; built by
// scripts/dbbuild.sh with its seed). On its first run it adds 1,000,000 issued road documents of
// company group 1, series "B" (each with its light dispatch note) and keeps them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "FuncaoGlobal/UDMDatabase.h"
#include "documents/UEmissaoCTRC.h"
#include "documents/UFaixaDocumentos.h"
#include "platform/db/Connection.h"

using korv::db::Connection;

namespace {

constexpr int kPrimeiraND = 50000000;
constexpr int kDocumentos = 1000000;

Connection& conexaoBench()
{
    static TFDMDataBase* modulo = [] {
        ConfigConexao config;
        config.catalogo = QString::fromLocal8Bit(qgetenv("PGDATABASE"));
        return new TFDMDataBase(config);
    }();
    return *modulo->ADODatabase;
}

void preparaVolumes()
{
    Connection conexao;
    conexao.setStatementTimeout(0);
    if (conexao.queryValue(QStringLiteral("select count(*) >= %1 from dbo.ctrc_seq where serie_doc_fiscal = 'B'").arg(kDocumentos)).toBool())
        return;
    std::fprintf(stderr, "adding %d issued road documents (once)...\n", kDocumentos);
    conexao.executeScript(QStringLiteral(
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, rem_estado, dest_estado, rem_cidade, dest_cidade,"
        " valor_tot_frete_nd) select 1, %1 + g, 'E', 'SP', 'RJ', 'SAO PAULO', 'RIO DE JANEIRO', 100 "
        "from generate_series(1, %2) g on conflict do nothing;"
        "insert into dbo.ctrc_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_ctrc, serie_doc_fiscal, data_hora) "
        "select 1, %1 + g, 1, g, 'B', timestamp '2026-01-01' + g * interval '1 minute' from generate_series(1, %2) g;"
        "update dbo.nota_despacho set ext_cod_ctrc = numero_nd - %1 where cod_grupoempresa = 1 and numero_nd > %1;"
        "analyze dbo.ctrc_seq; analyze dbo.nota_despacho;")
                              .arg(kPrimeiraND)
                              .arg(kDocumentos));
}

// The ND check, the number check and the conversion of a fresh ND, as the screen runs them.
void BM_ConversaoCTRC(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.execute(QStringLiteral("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, rem_estado, dest_estado,"
                             " rem_cidade, dest_cidade, valor_tot_frete_nd) values (1, %1, 'E', 'SP', 'RJ', 'SAO PAULO', "
                             "'RIO DE JANEIRO', 250) on conflict do nothing").arg(kPrimeiraND));
    double viagens = 0;
    for (auto _ : state) {
        TEmissaoCTRC e(c, {});
        e.grupoLogado = 1;
        e.setor = QStringLiteral("F");
        e.grupo = QStringLiteral("1");
        e.nd = QString::number(kPrimeiraND);
        e.numero = QStringLiteral("2000001");
        const quint64 antes = c.roundTrips();
        e.Imprimir();
        viagens = double(c.roundTrips() - antes);
        state.PauseTiming();
        c.queryValue(QStringLiteral("select ret_msg from dbo.stored_converte_ctrc('G', 1, %1, 0, 'N', '1', 1, -1)").arg(kPrimeiraND));
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_ConversaoCTRC)->Unit(benchmark::kMillisecond);

// "Aplicar" of the range dialog: the range read into the session table and 10,000 rows (half of
// them marked) given a new issue day in one call.
void BM_AplicarFaixa(benchmark::State& state)
{
    Connection& c = conexaoBench();
    QList<LinhaFaixa> linhas;
    for (int i = 1; i <= 10000; ++i)
        linhas.append({.empresa = 1, .grupoDoc = 1, .numero = 500000 + i, .nd = kPrimeiraND + 500000 + i, .serie = "B",
                       .tipo = i % 2 ? QStringLiteral("A") : QStringLiteral(" "),
                       .dataHora = DataHoraFimDoDia(QDate(2026, 2, 1 + i % 20))});
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = c.roundTrips();
        QString recusa;
        SelecionaFaixaDocumentos(c, {.grupo = 1, .grupoDoc = 1, .serie = "B", .inicio = 500001, .fim = 510000}, recusa);
        const auto resultados = AplicaLinhasFaixa(c, false, linhas);
        viagens = double(c.roundTrips() - antes);
        if (resultados.size() != linhas.size())
            state.SkipWithError("rows missing from the answer");
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_AplicarFaixa)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        preparaVolumes();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot fill the database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
