// One Calcular of a dispatch note on a hidden document: a new air note from Campinas to Belo
// Horizonte paid by its sender, with its service preset and three cubage rows, priced end to
// end. Reports the time of the run and, as the counter "round_trips", the requests it sent to
// the database. Runs on the Korvelta database the libpq environment names (PGHOST,
// PGDATABASE ...; built by scripts/dbbuild.sh with its seed); it writes nothing there.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

// The data module the pricing steps reach, on the database the environment names.
Connection& conexaoBench()
{
    static TFDMDataBase* modulo = [] {
        ConfigConexao config;
        config.catalogo = QString::fromLocal8Bit(qgetenv("PGDATABASE"));
        return new TFDMDataBase(config);
    }();
    return *modulo->ADODatabase;
}

void preencheNotaBench(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    const auto define = [&nd](const char* campo, const QVariant& valor) {
        nd.fieldByName(QLatin1String(campo)).setValue(valor);
    };
    define("CIF_FOB", QStringLiteral("C"));
    define("REM_COD_CNPJ_CPF", QStringLiteral("33987654000100"));
    define("REM_CIDADE", QStringLiteral("CAMPINAS"));
    define("REM_ESTADO", QStringLiteral("SP"));
    define("REM_SIGLAAEREA", QStringLiteral("VCP"));
    define("DEST_COD_CNPJ_CPF", QStringLiteral("11222333000262"));
    define("DEST_CIDADE", QStringLiteral("BELO HORIZONTE"));
    define("DEST_ESTADO", QStringLiteral("MG"));
    define("DEST_SIGLAAEREA", QStringLiteral("CNF"));
    define("DATA_EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    define("VALOR_TOT_NOTA_FISCAL", QStringLiteral("10000"));
    define("EXT_ID_SERVICO", conexaoBench().queryValue(QStringLiteral("select id_servico from dbo.servico where "
                                                                      "cd_servico = 'DC-01'")));
    Dataset& cub = *nota.Qry_Cubagem;
    const int linhas[3][4] = {{50, 40, 30, 2}, {60, 50, 40, 1}, {30, 30, 30, 3}};
    for (const auto& linha : linhas) {
        cub.append();
        cub.fieldByName(QStringLiteral("COMPRIMENTO")).setAsInteger(linha[0]);
        cub.fieldByName(QStringLiteral("ALTURA")).setAsInteger(linha[1]);
        cub.fieldByName(QStringLiteral("LARGURA")).setAsInteger(linha[2]);
        cub.fieldByName(QStringLiteral("QTDE_VOLUME")).setAsInteger(linha[3]);
        cub.fieldByName(QStringLiteral("PESO_REAL")).setAsInteger(12);
        cub.post();
    }
}

void BM_CalcularNotaAereaOculta(benchmark::State& state)
{
    UsuarioLogado = QStringLiteral("ADMIN");
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TNotaDespacho nota(&conexaoBench());
        nota.NovaND();
        preencheNotaBench(nota);
        const quint64 antes = conexaoBench().roundTrips();
        state.ResumeTiming();
        nota.Calcular();
        state.PauseTiming();
        viagens = double(conexaoBench().roundTrips() - antes);
        if (!nota.Calculada())
            state.SkipWithError("a ND não ficou calculada");
        nota.CancelaND();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_CalcularNotaAereaOculta)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
