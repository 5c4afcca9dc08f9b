// The airlines' AWB tariffs at a large forwarder's volumes (volume_tarifas_cia.sql: 50 airlines,
// 250,000 routes, 100,000 charter rows; the airline B00 keeps 50,000 routes). Measures what the
// clerk waits for on "Tarifário AWB": the airline's tariffs loaded on the real screen (fees,
// routes, charter rows and the selection panels' lists), the panel's filter over the loaded
// routes, "Excluir Tudo" of a validity of 5,000 routes, and a charter sheet of 10,000 rows
// imported. Reports the time of each and, as a counter, the requests sent to the database
// ("round_trips"). Runs on the Korvelta database the libpq environment names (PGHOST,
// PGDATABASE ...; built by scripts/dbbuild.sh with its seed); on its first run it fills the
// volumes and keeps them. The deletions and the import run in a transaction rolled back outside
// the measure, so every run finds the same rows.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <memory>

#include "FuncaoGlobal/UDMDatabase.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "tariffs/UCadTarifaAWB.h"
#include "tariffs/UFiltroRotasCia.h"

using korv::db::Connection;

namespace {

// The carrier screen's "Convencional/Charter/Específica": the screen of B00 in consultation.
void BM_AbreTarifasDaCia(benchmark::State& state)
{
    MedeViagens(state, ConexaoModuloBench(), [](benchmark::State& s) {
        s.PauseTiming();
        auto tela = std::make_unique<TFCadTarifaAWB>();
        s.ResumeTiming();
        tela->CarregaTarifaAWBTransportadora(QStringLiteral("B00"));
        benchmark::DoNotOptimize(tela->Rotas->Qry->recordCount());
        s.PauseTiming();
        if (tela->Rotas->Qry->recordCount() == 0)
            s.SkipWithError("B00 has no routes");
        tela.reset();
        s.ResumeTiming();
    });
}
BENCHMARK(BM_AbreTarifasDaCia)->Unit(benchmark::kMillisecond)->Iterations(10);

// "Atualizar" with a validity and an origin over the 50,000 loaded routes.
void BM_FiltraRotas(benchmark::State& state)
{
    TFCadTarifaAWB tela;
    tela.CarregaTarifaAWBTransportadora(QStringLiteral("B00"));
    tela.FiltroRotas->Origem->setEditText(QStringLiteral("ZAB"));
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        tela.AplicaFiltroTarifa();
        benchmark::DoNotOptimize(tela.Rotas->Qry->recordCount());
    });
    if (tela.Rotas->Qry->recordCount() == 0)
        state.SkipWithError("the filter shows nothing");
}
BENCHMARK(BM_FiltraRotas)->Unit(benchmark::kMillisecond);

// "Excluir Tudo": the 5,000 routes of one of B00's validities, with a log row each.
void BM_ExcluiVigencia5000Rotas(benchmark::State& state)
{
    Connection& conexao = ConexaoModuloBench();
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State& s) {
        s.PauseTiming();
        korv::db::Transaction transacao(conexao);
        s.ResumeTiming();
        conexao.execute(QStringLiteral("select * from dbo.stored_iae_tarawb(tipo => 'V', sig_transportadora => 'B00', "
                                       "vigencia => date '2024-01-01' + 90)"));
        s.PauseTiming();
        transacao.rollback();
        s.ResumeTiming();
    });
}
BENCHMARK(BM_ExcluiVigencia5000Rotas)->Unit(benchmark::kMillisecond)->Iterations(10);

// A charter sheet of 10,000 rows (B01's 2,000 rows replaced, 8,000 new) staged as the sheet
// reader stages it, then imported.
void BM_ImportaCharter10000Linhas(benchmark::State& state)
{
    Connection& conexao = ConexaoModuloBench();
    conexao.execute(QStringLiteral("create temp table if not exists auxtarawbciacharter as "
                                   "select * from dbo.view_importa_tarawbcharter where false"));
    const QString planilha = QStringLiteral(
        "insert into auxtarawbciacharter (sig_transportadora, sig_origem, sig_destino, vigencia, tarifa_sharter, "
        "  limite_sharter, exced_sharter, ate_kg, validade) "
        "select 'B01', 'Z' || chr(65 + (p % 40) / 26) || chr(65 + (p % 40) % 26), "
        "       'Z' || chr(65 + ((100 + p / 40) / 26) % 26) || chr(65 + (100 + p / 40) % 26), "
        "       date '2024-01-01' + 30 * (m / 2000), 3.5, 500 * (m % 2), 2.9, 500 * (m % 2) + 499, date '2027-12-31' "
        "  from generate_series(0, 9999) m, lateral (select (m % 2000) / 2 as p) x");
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State& s) {
        s.PauseTiming();
        korv::db::Transaction transacao(conexao);
        conexao.execute(QStringLiteral("truncate auxtarawbciacharter"));
        conexao.execute(planilha);
        s.ResumeTiming();
        conexao.execute(QStringLiteral("select dbo.stored_importa_tarawbcia_charter()"));
        s.PauseTiming();
        transacao.rollback();
        s.ResumeTiming();
    });
}
BENCHMARK(BM_ImportaCharter10000Linhas)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv, QStringLiteral(":/bench/tarifas_cia/volume_tarifas_cia.sql"));
}
