// A clerk's lookups of pick-ups and NFs on the ten million notes (one NF of goods each) of
// volume_lookups.sql: the NF lookup finding an NF that travelled in several notes and moving
// between them, the pick-up's notes lookup listing a pick-up of 200 notes (its part of the
// volume file), and a 20 MB file attached to that pick-up on its "Arquivos" screen (each
// attachment removed again between runs). The real screens on the data module's connection;
// each reports "round_trips" and what it found.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "FuncaoGlobal/UDMDatabase.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "documents/telas/UCadColetaArquivos.h"
#include "documents/telas/UPesqComplexaNotaFiscal.h"
#include "documents/telas/UPesqComplexa_Coleta_ND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DialogHost.h"

namespace {

constexpr int kColeta = 990001;

// An NF number of group 1 carried by at least three notes (numbers repeat across the ten
// million NF rows).
QString nfDeVariasNotas()
{
    static const QString nf =
        ConexaoModuloBench()
            .queryValue(QStringLiteral("select f.numero_notafiscal from dbo.nota_despacho_notafiscal f "
                                       "where f.cod_grupoempresa = 1 and f.numero_nd between 1000000 and 1020000 "
                                       "and (select count(*) from dbo.nota_despacho_notafiscal g "
                                       "where g.numero_notafiscal = f.numero_notafiscal) >= 3 limit 1"))
            .toString();
    return nf;
}

// A message box on an offscreen bench would wait for ever: any message fails the benchmark.
bool semMensagens(benchmark::State& state, const korv::ui::DialogHook& hook)
{
    if (hook.messages().isEmpty())
        return true;
    state.SkipWithError(qPrintable(hook.messages().join(u'|')));
    return false;
}

// "Localizar": the NF's notes, and the first one's detail, CT-e and counted volumes.
void BM_NF_Localizar(benchmark::State& state)
{
    ConexaoLogadaBench();
    korv::ui::ScopedDialogHook hook;
    TFPesqComplexaNotaFiscal tela;
    tela.edtFiltro1->setText(nfDeVariasNotas());
    double linhas = 0;
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        tela.PesquisarClick();
        linhas = tela.QrySelecao->recordCount();
    });
    if (semMensagens(state, hook))
        ConfereBench(state, linhas >= 3, "the NF was not found in its notes");
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_NF_Localizar)->Unit(benchmark::kMillisecond);

// The list's statement alone, as "Localizar" sends it: the floor of the search.
void BM_NF_Localizar_SoALista(benchmark::State& state)
{
    ConexaoLogadaBench();
    TFPesqComplexaNotaFiscal tela;
    korv::db::Dataset lista(&ConexaoModuloBench(), tela.QrySelecao->sql());
    double linhas = 0;
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        lista.close();
        lista.setParamValues({nfDeVariasNotas(), QVariant(), QVariant(), QVariant(), 0});
        lista.open();
        linhas = lista.recordCount();
    });
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_NF_Localizar_SoALista)->Unit(benchmark::kMillisecond);

// A move between the first two notes of the list: the current note's detail and CT-e.
void BM_NF_MoveLinha(benchmark::State& state)
{
    ConexaoLogadaBench();
    korv::ui::ScopedDialogHook hook;
    TFPesqComplexaNotaFiscal tela;
    tela.edtFiltro1->setText(nfDeVariasNotas());
    tela.PesquisarClick();
    int linha = 1;
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        linha = linha == 1 ? 2 : 1;
        tela.QrySelecao->setRecNo(linha);
    });
    semMensagens(state, hook);
}
BENCHMARK(BM_NF_MoveLinha)->Unit(benchmark::kMillisecond);

// "Localizar" of the pick-up's notes lookup on a pick-up of 200 notes: the pick-up, its notes
// with their counts and CT-e, and its document count.
void BM_ColetaND_Localizar(benchmark::State& state)
{
    ConexaoLogadaBench();
    korv::ui::ScopedDialogHook hook;
    TFPesqComplexa_Coleta_ND tela;
    tela.CbContem->setChecked(false);
    tela.edtFiltro1->setText(QStringLiteral("1"));
    tela.edtFiltro2->setText(QString::number(kColeta));
    double notas = 0;
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        tela.LOCALIZARClick();
        notas = tela.QrySelecao2->recordCount();
    });
    if (semMensagens(state, hook))
        ConfereBench(state, notas == 200, "the pick-up does not list its 200 notes");
    state.counters["notas"] = notas;
}
BENCHMARK(BM_ColetaND_Localizar)->Unit(benchmark::kMillisecond);

// Incluir, the file's path and Gravar on "Coleta - Arquivos": a 20 MB file read and stored whole
// through the record procedure, and the list reopened.
void BM_ColetaArquivos_Anexa20MB(benchmark::State& state)
{
    korv::db::Connection& conexao = ConexaoLogadaBench();
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("romaneio.pdf"));
    {
        QByteArray bytes(20 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator gerador(87);
        gerador.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write(bytes);
    }
    const QString limpa = QStringLiteral("delete from dbo.coleta_arquivos where cod_grupoempresa = 1 and numero_coleta = %1").arg(kColeta);
    conexao.execute(limpa);
    korv::ui::ScopedDialogHook hook;
    TFCadColetaArquivos tela;
    tela.AbreArquivosColeta(1, kColeta);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        tela.IncluirClick();
        tela.EdtArquivo->setText(caminho);
        tela.GravarClick();
        viagens = double(conexao.roundTrips() - antes);
        state.PauseTiming();
        conexao.execute(limpa);
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
    state.SetBytesProcessed(state.iterations() * 20 * 1024 * 1024);
    semMensagens(state, hook);
}
BENCHMARK(BM_ColetaArquivos_Anexa20MB)->Unit(benchmark::kMillisecond);

}  // namespace
