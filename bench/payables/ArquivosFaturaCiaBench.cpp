// A document of 20 MB attached to a carrier invoice through "Arquivos de Fatura de CIA" (Incluir,
// the file, Gravar: the file read, stored by the record procedure, the list read again) beside
// 20 earlier documents of the invoice. Each attached copy is removed outside the measure. Runs on
// the database the libpq environment names; the invoice CAR/BENCHARQ is added on first use.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "payables/tela/UCadFaturaCIAArquivos.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

// In bytes, 20,971,520. Keep it a multiple of four, because the content is generated in 32-bit
// words.
constexpr qint64 kTamanhoDocumento = 20 * 1024 * 1024;

// Returns an empty path when the file cannot be opened or is written short, and the caller then
// skips the bench. The fixed seed gives the same bytes on every run, and random content keeps
// compression from making the document smaller than it looks.
QString documentoBench(const QTemporaryDir& pasta)
{
    const QString caminho = pasta.filePath(QStringLiteral("fatura digitalizada.pdf"));
    QByteArray conteudo(kTamanhoDocumento, Qt::Uninitialized);
    QRandomGenerator gerador(97);
    // Overwrites the whole uninitialized buffer: 20,971,520 / 4 = 5,242,880 words.
    gerador.fillRange(reinterpret_cast<quint32*>(conteudo.data()), conteudo.size() / int(sizeof(quint32)));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
        return {};
    return caminho;
}

// Can be run again at will: the invoice is inserted only if absent, and its documents are deleted
// and written anew. A copy left by an interrupted run goes too, so the bench starts with exactly
// 20 documents of 100,000 bytes.
void preparaFatura(Connection& conexao)
{
    conexao.executeScript(QStringLiteral(
        "insert into dbo.faturacia (sig_transportadora, fatura, vencimento_fat) values ('CAR', 'BENCHARQ', date '2026-12-31') "
        "on conflict do nothing;"
        "delete from korvelta_check_list.faturacia_arquivos where sig_transportadora = 'CAR' and fatura = 'BENCHARQ';"
        "insert into korvelta_check_list.faturacia_arquivos (sig_transportadora, fatura, ole_doc, ole_filename, observacao, "
        "  dt_inclusao, ds_user) "
        "select 'CAR', 'BENCHARQ', convert_to(repeat('X', 100000), 'UTF8'), 'anterior ' || i || '.pdf', 'DOCUMENTO ' || i, "
        "  localtimestamp, 'BENCH' from generate_series(1, 20) i;"));
}

void BM_AnexaDocumentoDe20MB(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    preparaFatura(conexao);
    QTemporaryDir pasta;
    const QString caminho = documentoBench(pasta);
    if (caminho.isEmpty()) {
        state.SkipWithError("the document could not be written");
        return;
    }
    TFCadFaturaCIAArquivos tela;
    // The screen lives on the stack, so Qt must not delete it when it closes.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.AbreArquivosFatura(QStringLiteral("CAR"), QStringLiteral("BENCHARQ"));
    qint64 guardado = 0;
    double viagensGravar = 0;
    MedeViagens(state, conexao, [&](benchmark::State& estado) {
        tela.IncluirClick();
        tela.EdtArquivo->setText(caminho);
        // This text is also the key by which the queries below find and delete the new copy; the
        // earlier documents are named DOCUMENTO 1 to 20 and stay.
        tela.Qry->fieldByName(QStringLiteral("OBSERVACAO")).setValue(korv::db::Variant(QStringLiteral("FATURA DIGITALIZADA")));
        const quint64 antes = conexao.roundTrips();
        tela.GravarClick();
        viagensGravar = double(conexao.roundTrips() - antes);
        // Checking and clean-up stay out of the time. The size is computed on the server, so the
        // document does not travel back.
        estado.PauseTiming();
        guardado = conexao.queryValue(QStringLiteral("select octet_length(ole_doc) from korvelta_check_list.faturacia_arquivos "
                                                     "where sig_transportadora = 'CAR' and fatura = 'BENCHARQ' "
                                                     "and observacao = 'FATURA DIGITALIZADA'"))
                       .toLongLong();
        conexao.execute(QStringLiteral("delete from korvelta_check_list.faturacia_arquivos where sig_transportadora = 'CAR' "
                                       "and fatura = 'BENCHARQ' and observacao = 'FATURA DIGITALIZADA'"));
        // Reads the list again after the delete, so the next Incluir starts from the 20 earlier
        // documents.
        tela.AbreArquivosFatura(QStringLiteral("CAR"), QStringLiteral("BENCHARQ"));
        estado.ResumeTiming();
    });
    // Compares the size the last run stored with the size of the file, byte for byte in length but
    // not in content.
    ConfereBench(state, guardado == kTamanhoDocumento, "the document was not stored whole");
    state.counters["MB"] = double(kTamanhoDocumento) / (1024 * 1024);
    state.counters["round_trips_gravar"] = viagensGravar;
}
BENCHMARK(BM_AnexaDocumentoDe20MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // The empty list means no volume scripts: preparaFatura sets up the little this bench needs.
    return RodaBenchComVolumes(argc, argv, QStringList{});
}
