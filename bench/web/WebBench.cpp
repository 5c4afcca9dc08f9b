// The customer's pre-invoice import with 100,000 record lines: reading and converting the file,
// and storing the records in the work table in one call (the whole import but the dialogs).
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...; built by
// scripts/dbbuild.sh); the work table dbo.epson is replaced at each run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include "app/UMenuItensImportacoes.h"
#include "platform/db/Connection.h"

namespace {

constexpr int Registros = 100000;

QByteArray arquivoPreFatura()
{
    QStringList linhas{QStringLiteral("EPSON"), QStringLiteral("PRE-FATURA VENCIMENTO 20/12/2026"),
                       QStringLiteral("KORVELTA CARGAS"), QStringLiteral("N FISCAL")};
    for (int i = 0; i < Registros; ++i) {
        QString linha(150, QLatin1Char(' '));
        linha.replace(7, 7, QStringLiteral("%1").arg(1000000 + i));
        int coluna = 0;
        for (const int inicio : {16, 31, 46, 61, 76, 91, 136})
            linha.replace(inicio - 1, 8, QStringLiteral("%1,%2").arg(1000 + (i + coluna++) % 9000).arg(i % 100, 2, 10, QLatin1Char('0')));
        linha.replace(105, 5, QStringLiteral("1.250"));
        linha.replace(119, 2, QStringLiteral("12"));
        linhas << linha;
    }
    return linhas.join(QStringLiteral("\r\n")).toLatin1();
}

void BM_LePreFatura(benchmark::State& state)
{
    const QByteArray conteudo = arquivoPreFatura();
    for (auto _ : state)
        benchmark::DoNotOptimize(LePreFaturaEpson(conteudo).registros.size());
}
BENCHMARK(BM_LePreFatura)->Unit(benchmark::kMillisecond);

void BM_ImportaPreFatura(benchmark::State& state)
{
    const QByteArray conteudo = arquivoPreFatura();
    korv::db::Connection conexao;
    for (auto _ : state) {
        const PreFaturaEpson preFatura = LePreFaturaEpson(conteudo);
        const int gravados =
            conexao
                .queryValue(QStringLiteral("select dbo.stored_iae_epson(:registros)"),
                            {QString::fromLatin1(RegistrosPreFaturaTexto(preFatura.registros))})
                .toInt();
        if (gravados != Registros)
            state.SkipWithError("not every record was stored");
    }
}
BENCHMARK(BM_ImportaPreFatura)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
