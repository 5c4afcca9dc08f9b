// The billing registers at a large forwarder's volumes (volume_cadastros.sql: 300,000 clients and
// group-by-client rows, 300 invoicing periods of 1,000 clients, 1,000,000 unbilled-ND
// justifications of 250,000 notes). Measures, through the screens the clerk uses: a text file of
// 5,000 tax ids imported into the empty bench period (one call, its clients and history read
// again; the rows are deleted outside the measure); "Pesquisa de Grupo Empresa x Cliente" by a
// client's tax id; the justifications of one note shown when the note is chosen. Reports the time
// of each and the requests sent ("round_trips"). Runs on the Korvelta database the libpq
// environment names (built by scripts/dbbuild.sh); its first run fills the volumes and keeps them.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "billing/tela/UCadCentroCustoFaturamentoPeriodo.h"
#include "billing/tela/UCadJutificaNdNaoFaturada.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"

using korv::db::Connection;

namespace {

constexpr int kCnpjsImportados = 5000;
constexpr int kNotaJustificada = 60125000;

QString cnpjBench(int i)
{
    return QStringLiteral("6") + QString::number(i).rightJustified(13, QLatin1Char('0'));
}

// The logged-in connection of the screens, with the lookups they open registered.
Connection& conexaoLogada()
{
    static const bool registradas = [] {
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        return true;
    }();
    (void)registradas;
    return ConexaoLogadaBench();
}

// "Importar" on the bench period shown: the file read, its 5,000 tax ids added in one call and
// the period's clients and history read again.
void BM_ImportaCnpjsNoPeriodo(benchmark::State& state)
{
    Connection& conexao = conexaoLogada();
    const int periodo =
        conexao
            .queryValue(QStringLiteral("select id_cc_periodo from dbo.centro_de_custo_faturamento_periodo "
                                       "where ds_cc_periodo = 'BENCH IMPORTACAO'"))
            .toInt();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("cnpjs.txt"));
    {
        QFile saida(arquivo);
        saida.open(QIODevice::WriteOnly);
        for (int i = 0; i < kCnpjsImportados; ++i)
            saida.write((cnpjBench(150000 + i * 7) + QStringLiteral("\r\n")).toLatin1());
    }
    TFCadCentroCustoFaturamentoPeriodo tela;
    tela.Qry->setParamValues({periodo});
    tela.Qry->open();
    korv::ui::ScopedDialogHook hook;
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conexao.execute(
            QStringLiteral(
                "delete from dbo.centro_de_custo_faturamento_periodo_cliente where id_cc_periodo = :p"),
            {periodo});
        tela.QryCliente->refresh();
        hook.answerNextFileName(arquivo);
        const quint64 antes = conexao.roundTrips();
        state.ResumeTiming();
        tela.btnImportarClick();
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    ConfereBench(state, hook.messages().isEmpty(), "the import refused tax ids");
    ConfereBench(state, tela.QryCliente->recordCount() == kCnpjsImportados,
                 "the period does not list the 5,000 clients");
}
BENCHMARK(BM_ImportaCnpjsNoPeriodo)->Unit(benchmark::kMillisecond)->Iterations(10);

// The group-by-client lookup searching a client's tax id among the 300,000 rows.
void BM_PesquisaGrupoEmpresaCliente(benchmark::State& state)
{
    Connection& conexao = conexaoLogada();
    std::unique_ptr<QWidget> janela(
        korv::ui::FormRegistry::create(QStringLiteral("TFPesqGrupoEmpresaCliente")));
    auto* pesquisa = qobject_cast<TFPesqSimples*>(janela.get());
    if (!pesquisa) {
        state.SkipWithError("no group-by-client lookup");
        return;
    }
    pesquisa->Edt(2)->setText(cnpjBench(212345));
    MedeViagens(state, conexao, [&](benchmark::State&) { pesquisa->LocalizarClick(); });
    ConfereBench(state, pesquisa->QrySelecao->recordCount() == 1,
                 "the lookup does not find the client's one row");
}
BENCHMARK(BM_PesquisaGrupoEmpresaCliente)->Unit(benchmark::kMillisecond)->Iterations(200);

// A note chosen on "Justifica ND não faturada": its justification and the list of its four.
void BM_AbreJustificativasDaNd(benchmark::State& state)
{
    Connection& conexao = conexaoLogada();
    TFCadJutificaNdNaoFaturada tela;
    MedeViagens(state, conexao, [&](benchmark::State&) {
        tela.Qry->close();
        tela.Qry->setParamValues({2, kNotaJustificada});
        tela.Qry->open();
    });
    ConfereBench(state, tela.Qry->recordCount() == 4 && tela.QryHistorico->recordCount() == 4,
                 "the note's four justifications are not shown");
}
BENCHMARK(BM_AbreJustificativasDaNd)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv, QStringLiteral(":/bench/billing/volume_cadastros.sql"));
}
