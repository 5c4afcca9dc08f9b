// The clerk's path of the minuta screen at a large forwarder's volumes: a stored minuta opened
// (header, NF and cubage rows, the sender's and the recipient's complement) and a minuta of 100
// NF and 100 cubage rows changed and saved whole. Reports the time and, as the counter
// "round_trips", the requests one run sent. Runs on the Korvelta database the libpq environment
// names; on its first run it fills it with the dispatch bench's volumes (bench/dispatch/volume.sql)
// plus 500,000 minutas (volume.sql beside this file). With --demo_seed it runs on the database as
// it is. The saved minuta is the bench's own (the last of group 1), changed again on every run.
#include <QDate>
#include <algorithm>
#include <string_view>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "documents/minuta/UMinuta.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"

namespace {

int minutaDoBench(korv::db::Connection& conexao)
{
    const QVariant numero = conexao.queryValue(
        QStringLiteral("select max(numero_nd) from dbo.nota_despacho where cod_grupoempresa = 1 and tipo_nd_ctrc = 'M' "
                       "and status = 'L'"));
    return numero.isNull() ? 0 : numero.toInt();
}

void BM_AbreMinuta(benchmark::State& state)
{
    korv::db::Connection& conexao = ConexaoLogadaBench();
    const int numero = minutaDoBench(conexao);
    if (numero == 0) {
        state.SkipWithError("no minuta in group 1");
        return;
    }
    TMinuta minuta(&conexao);
    MedeViagens(state, conexao, [&](benchmark::State& s) {
        RetornoPesquisa1 = QStringLiteral("1");
        RetornoPesquisa2 = QString::number(numero);
        ConfereBench(s, minuta.CarregaRetorno(), "the minuta did not open");
    });
}
BENCHMARK(BM_AbreMinuta)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_GravaMinutaCemLinhas(benchmark::State& state)
{
    korv::db::Connection& conexao = ConexaoLogadaBench();
    GrupoMinuta = 1;
    SetorUsuario = QStringLiteral("TI");
    const int numero = minutaDoBench(conexao);
    if (numero == 0) {
        state.SkipWithError("no minuta in group 1");
        return;
    }
    TMinuta minuta(&conexao);
    // Only the save's requests are counted: the change is prepared with the timing paused.
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RetornoPesquisa1 = QStringLiteral("1");
        RetornoPesquisa2 = QString::number(numero);
        minuta.CarregaRetorno();
        minuta.Alterar();
        minuta.SaidaParte(ParteMinuta::Remetente);
        minuta.SaidaParte(ParteMinuta::Destinatario);
        minuta.Qry_NotaDespacho->fieldByName(QStringLiteral("REM_SIGLAAEREA")).setValue(QStringLiteral("GRU"));
        for (korv::db::Dataset* linhas : {minuta.Qry_NotaFiscal, minuta.Qry_Cubagem})
            while (!linhas->isEmpty()) {
                linhas->first();
                linhas->deleteRecord();
            }
        for (int i = 1; i <= 100; ++i) {
            minuta.Qry_NotaFiscal->append();
            minuta.Qry_NotaFiscal->fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setValue(QString::number(900000 + i));
            minuta.Qry_NotaFiscal->fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(QDate::currentDate());
            minuta.Qry_NotaFiscal->fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).setValue(10);
            minuta.Qry_NotaFiscal->post();
            minuta.Qry_Cubagem->append();
            for (const char* campo : {"PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME"})
                minuta.Qry_Cubagem->fieldByName(QLatin1String(campo)).setValue(10);
            minuta.Qry_Cubagem->post();
        }
        minuta.Calcular();
        minuta.Emissao = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        const bool gravada = minuta.Gravar();
        viagens = double(conexao.roundTrips() - antes);
        ConfereBench(state, gravada, "the minuta was not saved");
        if (!gravada)
            std::fprintf(stderr, "%s\n", qPrintable(UltimaMensagemSilenciada));
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_GravaMinutaCemLinhas)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool soSementeDemo = std::find(argv + 1, argv + argc, std::string_view("--demo_seed")) != argv + argc;
    benchmark::Initialize(&argc, argv);
    ModoSilencioso = true;  // a refusal is reported, not shown
    try {
        if (!soSementeDemo) {
            korv::db::Connection conexao;
            PreencheVolumes(conexao, QStringLiteral(":/bench/dispatch/volume.sql"));
            PreencheVolumes(conexao, QStringLiteral(":/bench/minutas/volume.sql"));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot fill the database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
