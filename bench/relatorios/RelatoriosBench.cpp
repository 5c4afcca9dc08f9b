// A general report's file parameter of 1,000,000 lines uploaded as the report screen does it:
// the text file read and split into lines, then stored in batches of 101 lines on the
// background worker with its own connection while this thread follows the progress window.
// Reports the time of the whole upload, "lotes" (the batches sent) and "linhas" (the lines
// stored, read back). Runs on the Korvelta database the libpq environment names (PGHOST,
// PGDATABASE ...; built by scripts/dbbuild.sh); it writes its file to the temporary folder and
// removes its rows afterwards.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>

#include "FuncaoGlobal/URelatorioGeral.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "platform/db/Connection.h"
#include "platform/ui/TrabalhadorFundo.h"

using korv::db::Connection;

namespace {

constexpr int kLinhas = 1000000;
const QString kUpload = QStringLiteral("relgeralauxbench");

// A list of dispatch notes as clerks upload them: "group;number" per line, CR LF.
QString criaArquivo(const QTemporaryDir& pasta)
{
    const QString caminho = pasta.filePath(QStringLiteral("lista_nds.txt"));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the upload file");
    QByteArray texto;
    texto.reserve(kLinhas * 14);
    for (int i = 1; i <= kLinhas; ++i)
        texto += QByteArray::number(1 + i % 9) + ';' + QByteArray::number(100000 + i) + "\r\n";
    arquivo.write(texto);
    return caminho;
}

void BM_UploadUmMilhaoDeLinhas(benchmark::State& state)
{
    QTemporaryDir pasta;
    const QString caminho = criaArquivo(pasta);
    Connection leitura;
    leitura.open();
    int lotes = 0;
    for (auto _ : state) {
        const QStringList linhas = LinhasArquivoUpload(caminho);
        TFVerAndamento andamento(nullptr, QStringLiteral("Andamento da Importação"), false);
        andamento.setMaximum(int(linhas.size()));
        andamento.show();
        std::atomic_int feitas{0};
        korv::ui::runOnBackgroundWorker(
            [&] {
                Connection conexao;
                conexao.setStatementTimeout(0);
                conexao.open();
                lotes = GravaUploadRelatorio(conexao, kUpload, linhas, [&](int n) { feitas = n; });
            },
            [&] { andamento.setValue(feitas); });
        andamento.close();
    }
    state.counters["lotes"] = lotes;
    state.counters["linhas"] =
        leitura.queryValue(QStringLiteral("select count(*) from tempdb.relgeral_upload where tabela = :t"), {kUpload}).toDouble();
    leitura.execute(QStringLiteral("delete from tempdb.relgeral_upload where tabela = :t"), {kUpload});
}
BENCHMARK(BM_UploadUmMilhaoDeLinhas)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
