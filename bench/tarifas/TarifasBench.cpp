// The tariff tools at a large forwarder's volumes (volume_tarifas.sql: 20,000 air tariff models,
// 200,000 routes, 2,000,000 weight bands). Measures what the clerk waits for: the mass updater's
// air update of all groups, an update by lists of 10 origins and 10 destinations (100 executions)
// through the real screen, a staged sheet of 10,000 routes imported, and a workbook of 10,000
// rows imported through the dynamic import's screen. Reports the time of each and, as a counter,
// the requests sent to the database ("round_trips"). Runs on the Korvelta database the libpq
// environment names; on its first run it fills the volumes and keeps them. The updates and the
// static import run in a transaction rolled back outside the measure; the dynamic import writes
// the same rows again on every run.
#include <benchmark/benchmark.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <memory>

#include "FuncaoGlobal/UDMDatabase.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "forms/URadioComboGeral.h"
#include "platform/db/Connection.h"
#include "platform/office/Planilha.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/MaskEdit.h"
#include "tariffs/UAtualizadorTarifa.h"
#include "tariffs/UImportaTarifaExt.h"
#include "tariffs/UPreviewImportaTarifa.h"

using korv::db::Connection;

namespace {

const QString kGrupoBench = QStringLiteral("000");

void saiDoCombo(QComboBox* combo, const QString& inicio)
{
    combo->setCurrentIndex(combo->findText(inicio, Qt::MatchStartsWith));
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(combo, &saida);
}

// "Aérea", group "Todos": every validity in force copied with its bands and raised.
void BM_AtualizaAereaTodos(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    MedeViagens(state, conexao, [&](benchmark::State& s) {
        s.PauseTiming();
        korv::db::Transaction transacao(conexao);
        s.ResumeTiming();
        const auto resposta = conexao.queryValue(QStringLiteral(
            "select dbo.stored_atualiza_tarifa_aerea('2027-03-01', 5, 5, 5, 'T', '', '', null, '', '', '', '')"));
        s.PauseTiming();
        transacao.rollback();
        s.ResumeTiming();
        ConfereBench(s, resposta.toString() == QLatin1String("OK"), "nothing updated");
    });
}
BENCHMARK(BM_AtualizaAereaTodos)->Unit(benchmark::kMillisecond)->Iterations(1);

// The screen with 10 origins and 10 destinations listed: "&Atualizar" runs 100 executions in one
// transaction.
void BM_AtualizaListas10x10(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    korv::ui::ScopedDialogHook hook;
    TFAtualizadorTarifa tela;
    tela.Tarifa->button(0)->click();
    TPainelTarifaCliente* painel = tela.Cliente[0];
    for (int i = 0; i < 10; ++i)
        painel->Lb_Orig->addItem(QStringLiteral("ZA") + QChar(u'A' + i));
    for (int d = 100; d < 110; ++d)
        painel->Lb_Dest->addItem(QStringLiteral("Z") + QChar(u'A' + (d / 26) % 26) + QChar(u'A' + d % 26));
    for (auto _ : state) {
        benchmark::State& s = state;
        const quint64 antes = conexao.roundTrips();
        s.PauseTiming();
        painel->RB_Grp->button(1)->click();
        saiDoCombo(painel->CB_Grp, kGrupoBench + QLatin1Char('-'));
        painel->RB_Mod->button(1)->click();
        saiDoCombo(painel->CB_Mod, QStringLiteral("100-"));
        painel->RB_Orig->button(1)->click();
        painel->RB_Dest->button(1)->click();
        for (QLineEdit* edit : {painel->Edt_TxMin, painel->Edt_Exced, painel->Edt_Peso})
            edit->setText(QStringLiteral("5"));
        tela.Edt_Data->setValue(QStringLiteral("01/03/2027"));
        s.ResumeTiming();
        tela.BitBtn1->click();
        s.PauseTiming();
        if (!tela.StatusBar1->currentMessage().contains(QStringLiteral("Concluída"))) {
            s.SkipWithError(("the update was not done: " + hook.messages().join(QLatin1Char('|'))).toStdString().c_str());
            break;
        }
        // The screen commits its update: the new validities go, for the next run to make them again.
        conexao.execute(QStringLiteral("delete from tarifario.taraereavigencia where sig_grupocliente = '000' "
                                       "and seq_modelo = 100 and vigencia = '2027-03-01'"));
        state.counters["round_trips"] = double(conexao.roundTrips() - antes);
        s.ResumeTiming();
    }
}
BENCHMARK(BM_AtualizaListas10x10)->Unit(benchmark::kMillisecond)->Iterations(5);

// A staged sheet of 10,000 routes with the six fixed bands into a new model.
void BM_ImportaEstatica10000Rotas(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    conexao.execute(QStringLiteral("select dbo.stored_importa_tarifas_prepara_tabelas(0)"));
    MedeViagens(state, conexao, [&](benchmark::State& s) {
        s.PauseTiming();
        korv::db::Transaction transacao(conexao);
        conexao.execute(QStringLiteral(
            "insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) "
            "values ('000', 900, 'IMPORTADA', '167');"
            "truncate tarimporta;"
            "insert into tarimporta (sig_origem, sig_destino, tx_minima, de_0_25, de_26_50, de_51_300, de_301_500, "
            "  de_501_1000, de_1001_99, exced_kilo) "
            "select 'Z' || chr(65 + (o / 26) % 26) || chr(65 + o % 26), 'Z' || chr(65 + (d / 26) % 26) || chr(65 + d % 26), "
            "       90, 80, 3.5, 3.1, 2.8, 2.5, 2.2, 2.4 "
            "  from generate_series(0, 99) o, generate_series(100, 199) d"));
        s.ResumeTiming();
        const auto recusadas = conexao.queryValue(
            QStringLiteral("select dbo.stored_importa_tarifa('A', '000', 900, '2027-03-01', 0)"));
        s.PauseTiming();
        transacao.rollback();
        s.ResumeTiming();
        ConfereBench(s, recusadas.toInt() == 0, "rows refused");
    });
}
BENCHMARK(BM_ImportaEstatica10000Rotas)->Unit(benchmark::kMillisecond)->Iterations(3);

// A workbook of 10,000 rows (route, band value, minimum) through the mapping screen.
void BM_ImportaDinamica10000Linhas(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    QTemporaryDir pasta;
    std::vector<std::vector<QVariant>> linhas{{QStringLiteral("ORIGEM"), QStringLiteral("DESTINO"),
                                               QStringLiteral("VALOR"), QStringLiteral("MINIMA")}};
    for (int o = 0; o < 100; ++o)
        for (int d = 100; d < 200; ++d)
            linhas.push_back({QStringLiteral("Z") + QChar(u'A' + (o / 26) % 26) + QChar(u'A' + o % 26),
                              QStringLiteral("Z") + QChar(u'A' + (d / 26) % 26) + QChar(u'A' + d % 26), 3.5, 90});
    const QString arquivo = pasta.filePath(QStringLiteral("tarifa.xlsx"));
    korv::office::GravaPlanilhaXlsx(arquivo, QStringLiteral("Plan1"), linhas);
    korv::ui::ScopedDialogHook hook;
    hook.answerDialog(QStringLiteral("FormPreview"), int(QDialog::Accepted));
    TFImportaTarifaDinamica tela;
    tela.Abre(arquivo);
    tela.Edt_Grupo->setText(kGrupoBench);
    tela.CbModelo->setCurrentIndex(tela.CbModelo->findText(QStringLiteral("MODELO BENCH 100")));
    tela.CbModeloChange();
    auto liga = [&](const QString& planilha, const QString& sistema) {
        tela.ListBoxPlanilha->setCurrentItem(tela.ListBoxPlanilha->findItems(planilha, Qt::MatchExactly).value(0));
        QListWidgetItem* item = tela.ListBoxSistema->findItems(sistema, Qt::MatchExactly).value(0);
        tela.ListBoxPlanilhaDragDrop(tela.ListBoxSistema, tela.ListBoxSistema->visualItemRect(item).center());
    };
    liga(QStringLiteral("ORIGEM"), QStringLiteral("SIG_ORIGEM"));
    liga(QStringLiteral("DESTINO"), QStringLiteral("SIG_DESTINO"));
    liga(QStringLiteral("VALOR"), QStringLiteral("VALOR"));
    liga(QStringLiteral("MINIMA"), QStringLiteral("TAXA_MIN_FAIXA"));
    MedeViagens(state, conexao, [&](benchmark::State& s) {
        s.PauseTiming();
        hook.clear();
        s.ResumeTiming();
        tela.Btn_EnviarClick();
        s.PauseTiming();
        const QString resultado = hook.messages().value(0);
        s.ResumeTiming();
        if (!resultado.contains(QLatin1String("Linhas importadas: 10000")))
            s.SkipWithError(("not every row was imported: " + resultado).toStdString().c_str());
    });
}
BENCHMARK(BM_ImportaDinamica10000Linhas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv, QStringLiteral(":/bench/tarifas/volume_tarifas.sql"));
}
