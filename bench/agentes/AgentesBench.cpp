// The agent screen at a large forwarder's volumes (volume_agentes.sql: 3,000 agents, 300,000
// commission validities, 2,000,000 history rows, 100,000 exception rows; the bench agent
// VAA / 88000000000000 with 300 validities and 5,000 rows in each history). Measures what the
// clerk waits for on "Cadastro de Agente": the agent chosen in the lookup shown with its record,
// lists, histories, validities (the first with its bands and fees) and commission history; a
// move to another validity; Gravar of a changed agent and of a new one (the new one deleted
// outside the measure). Reports the time of each and, as a counter, the requests sent to the
// database ("round_trips"; for the saves also the time and requests up to the record
// procedure's answer, before the saved agent is shown again). Runs on the Korvelta
// database the libpq environment names (PGHOST, PGDATABASE ...; built by scripts/dbbuild.sh with
// its seed); on its first run it fills the volumes and keeps them.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "forms/UEstadoCidade.h"
#include "forms/UListaDetalhe.h"
#include "parties/UCadAgente.h"
#include "parties/UComissaoAgente.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

const QString kSigla = QStringLiteral("VAA");
const QString kCgc = QStringLiteral("88000000000000");

// The lookup's choice: the agent with everything the screen shows of it.
void BM_AbreAgente(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    TFCadAgente tela;
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tela.AbreAgente(QString(), QString());
        const quint64 antes = conexao.roundTrips();
        state.ResumeTiming();
        tela.AbreAgente(kSigla, kCgc);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    ConfereBench(state, tela.Comissao->Vigencias->Qry->recordCount() == 300, "the bench agent has not 300 validities");
    ConfereBench(state, tela.QryHistAgente->recordCount() == 500, "the agent history does not show its newest 500");
    ConfereBench(state, tela.Comissao->QryHistComissao->recordCount() == 500, "the commission history shows not 500");
    ConfereBench(state, tela.Comissao->QryFaixas->recordCount() == 2 && tela.Comissao->QryTaxas->recordCount() == 1,
                 "the first validity's bands and fee are not shown");
}
BENCHMARK(BM_AbreAgente)->Unit(benchmark::kMillisecond)->Iterations(30);

// The next validity made current: its centre city, bands, fees and the histories read again.
void BM_MudaDeVigencia(benchmark::State& state)
{
    ConexaoLogadaBench();
    TFCadAgente tela;
    tela.AbreAgente(kSigla, kCgc);
    korv::db::Dataset& vigencias = *tela.Comissao->Vigencias->Qry;
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        vigencias.next();
        if (vigencias.eof())
            vigencias.first();
        benchmark::DoNotOptimize(tela.Comissao->QryFaixas->recordCount());
    });
}
BENCHMARK(BM_MudaDeVigencia)->Unit(benchmark::kMillisecond)->Iterations(100);

// Gravar of the agent the screen shows after `prepara` (outside the measure) typed it: its time
// and requests in all, and up to the record procedure's answer, when the saved agent is read
// again ("gravacao_ms", the mean over the runs, and "round_trips_gravacao").
template <class Prepara>
void MedeGravar(benchmark::State& state, TFCadAgente& tela, Prepara prepara)
{
    Connection& conexao = *tela.Qry->connection();
    quint64 inicio = 0, procedimento = 0;
    bool medindo = false;
    QElapsedTimer relogio;
    double msGravacao = 0;
    tela.Qry->beforeOpen = [&](korv::db::Dataset&) {
        if (!medindo)
            return;
        medindo = false;
        procedimento = conexao.roundTrips();
        msGravacao += double(relogio.nsecsElapsed()) / 1e6;
    };
    double ateProcedimento = 0, todas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepara();
        inicio = conexao.roundTrips();
        state.ResumeTiming();
        medindo = true;
        relogio.start();
        tela.GravarClick();
        ateProcedimento = double(procedimento - inicio);
        todas = double(conexao.roundTrips() - inicio);
    }
    tela.Qry->beforeOpen = {};
    state.counters["round_trips"] = todas;
    state.counters["round_trips_gravacao"] = ateProcedimento;
    state.counters["gravacao_ms"] = msGravacao / double(state.iterations());
}

// The bench agent with its second phone changed (Alterar and the typing outside the measure).
void BM_GravaAlteracao(benchmark::State& state)
{
    ConexaoLogadaBench();
    TFCadAgente tela;
    tela.AbreAgente(kSigla, kCgc);
    int vez = 0;
    MedeGravar(state, tela, [&] {
        tela.AlterarClick();
        tela.Qry->fieldByName(QStringLiteral("FONE_COM2")).setValue(QStringLiteral("11 9%1").arg(++vez % 2));
    });
}
BENCHMARK(BM_GravaAlteracao)->Unit(benchmark::kMillisecond)->Iterations(30);

// A new agent under the bench sigla with another tax id (deleted again outside the measure).
void BM_GravaInclusao(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    TFCadAgente tela;
    const QVariant cidade = conexao.queryValue(QStringLiteral("select cod_cidade from dbo.agente where sigla = :s and "
                                                              "cgc = :c"),
                                               {kSigla, kCgc});
    const QString apaga = QStringLiteral("delete from dbo.agente where sigla = :s and cgc = '77000000000000'");
    MedeGravar(state, tela, [&] {
        conexao.execute(apaga, {kSigla});
        tela.AbreAgente(QString(), QString());
        tela.IncluirClick();
        const std::pair<const char*, QVariant> campos[] = {
            {"SIGLA", kSigla},           {"CGC", QStringLiteral("77000000000000")},
            {"NOME", QStringLiteral("AGENTE NOVO")}, {"ENDERECO", QStringLiteral("RUA NOVA")},
            {"CEP", QStringLiteral("07190100")},     {"COD_CIDADE", cidade},
            {"FONE_COM", QStringLiteral("1133334444")}};
        for (const auto& [campo, valor] : campos)
            tela.Qry->fieldByName(QString::fromLatin1(campo)).setValue(valor);
        tela.Local->Mostra();
    });
    ConfereBench(state, tela.Qry->fieldByName(QStringLiteral("CGC")).asString() == QLatin1String("77000000000000"),
            "the new agent is not shown after Gravar");
    conexao.execute(apaga, {kSigla});
}
BENCHMARK(BM_GravaInclusao)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv, QStringLiteral(":/bench/agentes/volume_agentes.sql"));
}
