// A 10,000-row workbook from file to staged rows (read, header check, conversion, COPY) against
// a bare COPY of the same rows already in memory. Prints both; the goal is within 3x.
// Runs on the database the libpq environment names (PGHOST, PGDATABASE ...): it needs only a
// session temp table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "FuncaoGlobal/UPlanilha.h"
#include "platform/db/Connection.h"
#include "platform/office/Planilha.h"
#include "platform/ui/DialogHost.h"

namespace {

constexpr int Linhas = 10000;

korv::db::Connection& conexao()
{
    static korv::db::Connection connection;
    return connection;
}

QTemporaryDir& pasta()
{
    static QTemporaryDir dir;
    return dir;
}

QString planilha()
{
    static const QString caminho = [] {
        std::vector<std::vector<QVariant>> linhas{{"CODIGO", "DESCRICAO", "CIDADE", "VALOR"}};
        for (int i = 1; i <= Linhas; ++i)
            linhas.push_back({i, QStringLiteral("Produto %1, caixa").arg(i), QStringLiteral("Cidade %1").arg(i % 50),
                              QStringLiteral("%1,%2").arg(i).arg(i % 100, 2, 10, QChar(u'0'))});
        const QString c = pasta().filePath(QStringLiteral("dez_mil.xlsx"));
        korv::office::GravaPlanilhaXlsx(c, QStringLiteral("Plan1"), linhas);
        return c;
    }();
    return caminho;
}

void criaTabela()
{
    conexao().execute(QStringLiteral("create temp table if not exists auxbench "
                                     "(codigo integer, descricao varchar(60), cidade varchar(40), valor numeric(19,4))"));
}

void BM_PlanilhaParaStaging(benchmark::State& state)
{
    criaTabela();
    korv::ui::ScopedDialogHook hook;
    const QString arquivo = planilha();
    for (auto _ : state) {
        if (!ImportaPlanilhaExcel(arquivo, QStringLiteral("CODIGODESCRICAOCIDADEVALOR"), QStringLiteral("auxbench"),
                                  nullptr, conexao(), 3))
            state.SkipWithError(hook.messages().join(u' ').toStdString().c_str());
    }
}
BENCHMARK(BM_PlanilhaParaStaging)->Unit(benchmark::kMillisecond);

// The reading alone, to tell where the time of the whole path goes.
void BM_LeituraPlanilha(benchmark::State& state)
{
    const QString arquivo = planilha();
    for (auto _ : state)
        benchmark::DoNotOptimize(korv::office::LePlanilha(arquivo).linhas());
}
BENCHMARK(BM_LeituraPlanilha)->Unit(benchmark::kMillisecond);

void BM_CopyDasMesmasLinhas(benchmark::State& state)
{
    criaTabela();
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= Linhas; ++i)
        linhas.push_back({i, QStringLiteral("Produto %1, caixa").arg(i), QStringLiteral("Cidade %1").arg(i % 50),
                          QStringLiteral("%1.%2").arg(i).arg(i % 100, 2, 10, QChar(u'0'))});
    for (auto _ : state) {
        korv::db::Transaction t(conexao());
        conexao().execute(QStringLiteral("truncate table auxbench"));
        conexao().copyIn(QStringLiteral("copy auxbench (codigo, descricao, cidade, valor) from stdin"), linhas);
        t.commit();
    }
}
BENCHMARK(BM_CopyDasMesmasLinhas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
