// The billing desk's reports and batch print at a forwarder's volumes (the dispatch bench's
// 2,000,000 notes, the notes since July 2025 billed a month at a time, and a payer of 10,000
// invoices: volume_relatorios.sql). Measures, as the screens run them: "Fatura por Cliente" of that
// payer over 30 days; "Resumo de Fatura" and the analytic report of a range of 100 invoices; the
// batch print of 100 of its invoices to a PDF with their slip files ("Emissão de Faturas por Lote");
// the duplicity check of one of its invoices against the 10,000 (rolled back); and "Relatório de
// Fretes" of about 5,000 rows written into its workbook. Reports the time of each and the requests
// sent ("round_trips"). Runs on the Korvelta database the libpq environment names (built by
// scripts/dbbuild.sh); its first run fills the volumes and keeps them.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "FuncaoGlobal/UPlanilha.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "billing/impressao/UImpressaoLote.h"
#include "billing/relatorios/UFiltroFaturaCliente.h"
#include "billing/relatorios/URelFrete.h"
#include "billing/relatorios/UTelaRelatorioFaturamento.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"

using korv::db::Connection;

namespace {

constexpr int kGrupo = 1;
// The bench payer's invoices are 900001 to 910000; the batch and the ranges take 100 of them.
constexpr int kPrimeiraDaFaixa = 905001;
constexpr int kUltimaDaFaixa = 905100;

QString pagadorBench(Connection& conexao)
{
    static const QString pagador =
        conexao
            .queryValue(QStringLiteral("select cod_cnpj_cpf from dbo.fatura where cod_grupoempresa = :g and numero_fat = 900001"),
                        {kGrupo})
            .toString();
    return pagador;
}

// The report of `pedido` read and laid out, as the preview or the printer receives it; answers its
// pages.
int preparaRelatorio(const PedidoRelatorioFaturamento& pedido, Connection& conexao)
{
    korv::report::Relatorio relatorio = TTelaRelatorioFaturamento::MontaRelatorio(pedido);
    return relatorio.prepara(conexao);
}

// The invoices of the bench payer issued in the 30 days up to 15/01/2026 (411 invoices,
// 822 NDs).
void BM_FaturaPorCliente30Dias(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    FiltroFaturaCliente filtro;
    filtro.porData = QStringLiteral("E");
    filtro.inicio = QDate(2025, 12, 17);
    filtro.fim = QDate(2026, 1, 15);
    filtro.raizCnpj = pagadorBench(conexao).left(8);
    int paginas = 0;
    MedeViagens(state, conexao, [&](benchmark::State&) {
        paginas = preparaRelatorio({.relatorio = QStringLiteral("Fatura_Cliente"), .parametros = filtro.parametros()}, conexao);
    });
    ConfereBench(state, paginas > 1, "no invoice in the period");
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_FaturaPorCliente30Dias)->Unit(benchmark::kMillisecond);

void BM_FaixaDe100Faturas(benchmark::State& state, const char* relatorio)
{
    Connection& conexao = ConexaoLogadaBench();
    const QList<QPair<QString, QVariant>> faixa{{QStringLiteral("fatura1"), kPrimeiraDaFaixa},
                                                {QStringLiteral("fatura2"), kUltimaDaFaixa}};
    int paginas = 0;
    MedeViagens(state, conexao, [&](benchmark::State&) {
        paginas = preparaRelatorio({.relatorio = QString::fromLatin1(relatorio), .parametros = faixa}, conexao);
    });
    ConfereBench(state, paginas > 0, "the range printed nothing");
    state.counters["paginas"] = paginas;
}
BENCHMARK_CAPTURE(BM_FaixaDe100Faturas, Resumo, "Resumo_Fatura")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FaixaDe100Faturas, Analitico, "Analitico_Fatura")->Unit(benchmark::kMillisecond);

// "Imprimir" of 100 invoices: the zero-value search, the duplicity check, each invoice's report to
// the PDF printer and its slip file, the invoices marked printed.
void BM_ImpressaoLoteDe100Faturas(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    QTemporaryDir pasta;
    korv::report::DefineImpressoraArquivo(pasta.filePath(QStringLiteral("lote.pdf")));
    TImpressaoLote lote(&conexao, SessaoFatura{QStringLiteral("ADMIN"), kGrupo, QStringLiteral("F"), true});
    lote.Opcoes().pastaBoleto = pasta.path();
    lote.Opcoes().pastaReserva = pasta.path();
    ResultadoImpressaoLote resultado;
    MedeViagens(state, conexao, [&](benchmark::State&) {
        resultado = lote.Executa(kGrupo, kPrimeiraDaFaixa, kUltimaDaFaixa, QStringLiteral("Não"), QStringLiteral("Não"));
    });
    korv::report::DefineImpressoraArquivo({});
    ConfereBench(state, resultado.impressas.size() == 100, "not every invoice printed");
    state.counters["impressas"] = double(resultado.impressas.size());
    state.counters["round_trips_por_fatura"] = state.counters["round_trips"].value / 100.0;
    state.counters["boletos"] = double(QDir(pasta.path()).entryList({QStringLiteral("*.txt")}).size()) / double(state.iterations());
}
BENCHMARK(BM_ImpressaoLoteDe100Faturas)->Unit(benchmark::kMillisecond)->Iterations(3);

// The check of one invoice among the payer's 10,000 (its NDs and goods invoices on the others).
void BM_DuplicidadeDeUmaFaturaEntre10000(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    const qint64 execucao =
        conexao.queryValue(QStringLiteral("select dbo.inicia_duplicidade_faturamento('BENCH')")).toLongLong();
    const int numero = kPrimeiraDaFaixa + 99;  // its first ND shares an NF with the invoice before it
    double viagens = 0;
    qint64 achados = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conexao.begin();
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        conexao.queryValue(QStringLiteral("select retorna_g from dbo.stored_pesquisa_duplicidade_fatura(:n, :n2, 'L', :g, :e, 'BENCH')"),
                           {numero, numero, kGrupo, execucao});
        viagens = double(conexao.roundTrips() - antes);
        state.PauseTiming();
        achados = conexao.queryValue(QStringLiteral("select count(*) from dbo.duplicidade_faturamento where id_execucao = :e"),
                                     {execucao})
                      .toLongLong();
        conexao.rollback();
        state.ResumeTiming();
    }
    ConfereBench(state, achados > 0, "the shared NF was not found");
    state.counters["round_trips"] = viagens;
    state.counters["achados"] = double(achados);
}
BENCHMARK(BM_DuplicidadeDeUmaFaturaEntre10000)->Unit(benchmark::kMillisecond);

// The payer's freight of six months (about 5,000 NDs) read and written into the template's copy.
void BM_RelatorioDeFretes5000Linhas(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    QTemporaryDir pasta;
    const QString modelo = QStringLiteral(KORVELTA_MODELO_FRETES);
    FiltroFrete filtro;
    filtro.periodo = std::pair{QDate(2025, 7, 1), QDate(2025, 12, 31)};
    filtro.pagador = pagadorBench(conexao);
    int linhas = 0;
    bool escrito = false;
    MedeViagens(state, conexao, [&](benchmark::State&) {
        std::unique_ptr<korv::db::Dataset> consulta = TFRelFrete::Linhas(filtro);
        linhas = consulta->recordCount();
        escrito = ExportaConsultaExcel(*consulta, modelo, pasta.filePath(QStringLiteral("RelFrete.xlsx")), false, 6, 2,
                                       QStringLiteral("Relatório de Fretes - BENCH"), 1, QString());
    });
    ConfereBench(state, escrito && linhas > 4000, "the workbook was not written");
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_RelatorioDeFretes5000Linhas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv,
                               {QStringLiteral(":/bench/dispatch/volume.sql"), QStringLiteral(":/bench/billing/volume_relatorios.sql")});
}
