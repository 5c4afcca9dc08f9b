// The simplified ND issue and the dispatch-note reports at a large forwarder's volumes:
// - "Gerar" of the simplified issue for the demo pick-up 1-9001 of ACME (one NF row, the air
//   service of the route), to the moment the form takes the next input (the ND filled and priced
//   on its hidden document, the save queued), beside one Calcular of a hidden note with the same
//   inputs typed straight in (what bench/dispatch measures), and the queued save;
// - "NovoND" over February 2026 (some 83,000 of 2,000,000 notes), every status and kind, and the
//   daily issue over one day, each read whole in one request.
// Reports the time and, as a counter, the requests sent to the database ("round_trips").
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...; built by
// scripts/dbbuild.sh with its seed). On its first run it adds the 2,000,000 notes of
// volume_emissao.sql (beside this file) and keeps them; each run first deletes the notes earlier
// runs saved that day for the bench's pick-up.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <cstdio>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/URelatorio.h"
#include "bench/common/ModuloDadosBench.h"
#include "bench/common/VolumeBench.h"
#include "dispatch/UCicloND.h"
#include "dispatch/UColetaND.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPartesND.h"
#include "documents/emissao/UEmissaoSimplificadaND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DialogHost.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

// Nobody answers a box in a benchmark: each takes its default, and its text is kept.
korv::ui::DialogHook* respostas = nullptr;

std::string mensagens()
{
    return respostas ? respostas->messages().join(QStringLiteral(" | ")).toStdString() : std::string();
}

Connection& conexaoBench()
{
    return ConexaoLogadaBench();
}

DadosEmissaoND dadosBench()
{
    DadosEmissaoND d;
    d.grupoColeta = QStringLiteral("1");
    d.numeroColeta = QStringLiteral("9001");
    d.pagador = QStringLiteral("C");
    d.remetente = QStringLiteral("11222333000181");
    d.destinatario = QStringLiteral("11222333000262");
    d.conteudo = QStringLiteral("ELETRONICOS");
    d.embalagem = QStringLiteral("CAIXA");
    d.volumes = QStringLiteral("2");
    d.kgReal = QStringLiteral("10,5");
    d.kgCubado = QStringLiteral("8");
    d.servico = QStringLiteral("AEREO CONVENCIONAL ACME - 1");
    return d;
}

void notaFiscalBench(Dataset& nfs, int n)
{
    nfs.append();
    nfs.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setValue(QString::number(700000 + n));
    nfs.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(QDate(2026, 12, 1));
    nfs.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).setValue(1000);
    nfs.post();
}

// The pick-up takes any number of NDs: it is open and has no single recipient.
void abreColetaBench(Connection& c)
{
    c.execute(QStringLiteral("update dbo.coleta set status = 'L', dest_informado = 'N', data_hora_realizada = null "
                             "where cod_grupoempresa = 1 and numero_coleta = 9001"));
}

void BM_GerarEmissaoSimplificada(benchmark::State& state)
{
    Connection& c = conexaoBench();
    abreColetaBench(c);
    TEmissaoSimplificadaND emissao(&c);
    double viagens = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emissao.LimpaDados();
        notaFiscalBench(emissao.NotasFiscais(), ++n);
        const quint64 antes = c.roundTrips();
        state.ResumeTiming();
        if (!emissao.Gera(dadosBench()))
            state.SkipWithError(("a ND não foi preparada: " + mensagens()).c_str());
        state.PauseTiming();
        viagens = double(c.roundTrips() - antes);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_GerarEmissaoSimplificada)->Unit(benchmark::kMillisecond);

// The same ND's inputs typed straight into a hidden note, and one Calcular.
void BM_CalcularMesmaNota(benchmark::State& state)
{
    Connection& c = conexaoBench();
    abreColetaBench(c);
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TNotaDespacho nota(&c);
        IncluiND(nota);
        nota.ModoAutomatico = true;
        Dataset& nd = *nota.Qry_NotaDespacho;
        const DadosEmissaoND d = dadosBench();
        for (const auto& [campo, valor] : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"CIF_FOB", d.pagador}, {"CONTEUDO", d.conteudo}, {"EMBALAGEM", d.embalagem},
                 {"COD_GRUPOEMPRESA_COLETA", 1}, {"COD_COLETA", 9001}, {"PREEMISSAO", QStringLiteral("N")}})
            nd.fieldByName(QLatin1String(campo)).setValue(valor);
        nd.fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).setValue(d.remetente);
        SaidaRemetenteND(nota);
        nd.fieldByName(QStringLiteral("DEST_COD_CNPJ_CPF")).setValue(d.destinatario);
        SaidaDestinatarioND(nota);
        nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(1);
        nota.ModoAutomatico = false;
        EscolheServicoND(nota, false);
        ConfirmaServicoND(nota);
        nota.ModoAutomatico = true;
        notaFiscalBench(*nota.Qry_NotaFiscal, 0);
        nd.fieldByName(QStringLiteral("QUANT_TOT_VOLUME")).setValue(2);
        const quint64 antes = c.roundTrips();
        state.ResumeTiming();
        nota.Calcular();
        state.PauseTiming();
        viagens = double(c.roundTrips() - antes);
        if (!nota.Calculada())
            state.SkipWithError(("a ND não ficou calculada: " + mensagens()).c_str());
        nota.CancelaND();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_CalcularMesmaNota)->Unit(benchmark::kMillisecond);

// The queued save of one ND prepared by "Gerar".
void BM_GravacaoEmissaoSimplificada(benchmark::State& state)
{
    Connection& c = conexaoBench();
    abreColetaBench(c);
    TEmissaoSimplificadaND emissao(&c);
    double viagens = 0;
    int n = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        emissao.LimpaDados();
        notaFiscalBench(emissao.NotasFiscais(), ++n);
        if (!emissao.Gera(dadosBench()))
            state.SkipWithError(("a ND não foi preparada: " + mensagens()).c_str());
        const int antesResultados = int(emissao.Resultados().size());
        const quint64 antes = c.roundTrips();
        state.ResumeTiming();
        QCoreApplication::processEvents();
        state.PauseTiming();
        viagens = double(c.roundTrips() - antes);
        if (int(emissao.Resultados().size()) != antesResultados + 1 || !emissao.Resultados().last().startsWith(QStringLiteral("OK")))
            state.SkipWithError(("a ND não foi gravada: " + mensagens()).c_str());
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_GravacaoEmissaoSimplificada)->Unit(benchmark::kMillisecond);

void BM_RelatorioNovoNDMes(benchmark::State& state)
{
    Connection& c = conexaoBench();
    double viagens = 0;
    double paginas = 0;
    for (auto _ : state) {
        korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("NovoND")));
        const QVariantList valores{7, QStringLiteral("01/02/2026 00:00"), QStringLiteral("28/02/2026 23:59"), 0, QString(),
                                   QString(), QString(), QStringLiteral("N"), QString(), QString(), QString(),
                                   QStringLiteral("N"), 9, QStringLiteral("N"), QString(), 0, 0, 0};
        DefineParametrosCrystal(relatorio, valores);
        const quint64 antes = c.roundTrips();
        paginas = relatorio.prepara(c);
        viagens = double(c.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_RelatorioNovoNDMes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RelatorioEmissaoDiaria(benchmark::State& state)
{
    Connection& c = conexaoBench();
    double viagens = 0;
    double paginas = 0;
    for (auto _ : state) {
        korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("Emissao_Diaria2")));
        const QVariantList valores{QDate(2026, 2, 10), QDate(2026, 2, 10), 0, QString(), 0, QString(), 0, QString(),
                                   QString(), 0, QString(), 0, 0, 0};
        DefineParametrosCrystal(relatorio, valores);
        const quint64 antes = c.roundTrips();
        paginas = relatorio.prepara(c);
        viagens = double(c.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_RelatorioEmissaoDiaria)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        Connection conexao;
        PreencheVolumes(conexao, QStringLiteral(":/bench/documents/volume_emissao.sql"));
        // The notes earlier runs saved today for the bench's pick-up go: the duplicate-issue check
        // reads the day's notes of the same parties, and every run would find more of them.
        conexao.execute(QStringLiteral(
            "delete from dbo.nota_despacho where cod_grupoempresa_coleta = 1 and cod_coleta = 9001 "
            "and data_emissao >= current_date"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot fill the database: %s\n", e.what());
        return 1;
    }
    korv::ui::ScopedDialogHook hook;
    respostas = &hook;
    UsuarioLogado = QStringLiteral("ADMIN");
    SetorUsuario = QStringLiteral("OP");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
