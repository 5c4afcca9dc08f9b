// The invoice imports and the unbilled-ND screen's lists at a forwarder's volumes (the
// 1,000,000 notes of volume_importacoes.sql): a pre-invoice file of 20,000 documents read, stored
// and applied to an invoice (rolled back after each run); a freight sheet of 5,000 rows staged,
// checked and applied (its invoice emptied again after each run); an ND list of 10,000 lines
// stored; "Exportar Detalhes" of the 100,000 unbilled NDs of 30 days into its workbook; and one
// courtesy checked and made (taken back after each run). Reports the time of each and the
// requests sent ("round_trips"). Runs on the Korvelta database the libpq environment names.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "billing/modelo/UCortesiaNDModelo.h"
#include "billing/modelo/UImportaFaturaND.h"
#include "billing/modelo/UPreFaturaEDI.h"
#include "billing/modelo/USelecaoFaturamento.h"
#include "documents/UImportaFreteND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/office/Codificacao.h"
#include "platform/office/Planilha.h"

using korv::db::Connection;

namespace {

// The benches split the note numbers above this base: the pre-invoice file takes 70000001 to
// 70020000, the freight sheet 70020001 to 70025000, and the courtesy 70500001. The ND list steps
// by 7 up to 70070000 and so crosses the first two ranges.
constexpr int kPrimeiraNd = 70000000;
constexpr int kDocumentosPreFatura = 20000;
constexpr int kLinhasPlanilha = 5000;

// One temporary folder for the whole process, created at the first call and removed when the
// static is destroyed at exit. Input files built there are found again by later calls.
QTemporaryDir& pasta()
{
    static QTemporaryDir dir;
    return dir;
}

// Places a text at a column counted from 1, by padding the line to the column before it:
// Campo("396", 7, x) gives "396", three spaces, then x. The true argument also cuts a longer line,
// so the fields of a record must be added from left to right or the later ones are lost.
QString Campo(QString linha, int coluna, const QString& texto)
{
    linha = linha.leftJustified(coluna - 1, QLatin1Char(' '), true);
    return linha + texto;
}

// A PREFAT file: a header and, for each note, its document (393) and its NF (396).
QString ArquivoPreFatura()
{
    const QString caminho = pasta().filePath(QStringLiteral("prefat.txt"));
    if (QFile::exists(caminho))
        return caminho;
    QStringList linhas{QStringLiteral("KORVELTA PRE-FATURA"), Campo(QStringLiteral("391"), 4, QStringLiteral("033987654000100"))};
    linhas << Campo(Campo(Campo(QStringLiteral("392"), 24, QStringLiteral("01122026")), 32, QStringLiteral("30122026")), 44,
                    QStringLiteral("000000000000100"));
    // Two lines per note after the three header lines, 40,003 in all. For i = 51 the note is
    // "000070000051" and the value (100 + 1) * 100, written "000000000010100".
    for (int i = 1; i <= kDocumentosPreFatura; ++i) {
        const QString nd = QString::number(kPrimeiraNd + i).rightJustified(12, QLatin1Char('0'));
        const QString valor = QString::number((100 + i % 50) * 100).rightJustified(15, QLatin1Char('0'));
        linhas << Campo(Campo(Campo(QStringLiteral("393"), 4, QStringLiteral("033987654000100")), 57, nd), 108, valor);
        linhas << Campo(QStringLiteral("396"), 7, QString::number(100000 + i).rightJustified(8, QLatin1Char('0')));
    }
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    // The join only puts line ends between records; the extra one closes the last record too.
    f.write(korv::office::ParaWindows1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return caminho;
}

void BM_PreFatura20000Documentos(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    const QString arquivo = ArquivoPreFatura();
    // The import reaches its dialogs through these hooks, so the bench answers them itself and no
    // window waits for a click.
    GanchosPreFatura g;
    g.escolheArquivos = [arquivo] { return QStringList{arquivo}; };
    g.abreProgresso = [](const QString&, const QString&) {};
    g.linhaProgresso = [](const QString&) {};
    g.fechaProgresso = [] {};
    QString falha;
    // Keeps the last text sent with a nonzero icon. It is shown only if the count check after the
    // loop fails.
    g.mensagem = [&falha](const QString& texto, const QString&, int icone) {
        if (icone != 0)
            falha = texto;
    };
    g.abreResumo = [](const QString&) {};
    int incluidas = 0;
    double viagens = 0;
    // The transaction that lets each run be taken back is the bench's, not the import's: its
    // requests are left out of the time and of the count.
    for (auto _ : state) {
        state.PauseTiming();
        conexao.execute(QStringLiteral("begin"));
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        ImportaPreFaturaEDI(conexao, QStringLiteral("PREFAT"), 2, 990001, g, pasta().filePath(QStringLiteral("resumo.txt")));
        // Taken before the count query below, so that only the import's requests enter the number;
        // the last run's figure is the one reported.
        viagens = double(conexao.roundTrips() - antes);
        state.PauseTiming();
        // Must come before the rollback, which takes the invoice items away again. The same
        // connection sees them although they are not committed.
        incluidas = conexao.queryValue(QStringLiteral("select count(*) from dbo.faturaitem where num_fat = 990001")).toInt();
        conexao.execute(QStringLiteral("rollback"));
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
    ConfereBench(state, incluidas == kDocumentosPreFatura, qPrintable(QStringLiteral("not every ND was applied: ") + falha));
}
// A fixed iteration count keeps the library from calling the function again with growing counts to
// calibrate itself.
BENCHMARK(BM_PreFatura20000Documentos)->Unit(benchmark::kMillisecond)->Iterations(3);

QString PlanilhaFretes()
{
    const QString caminho = pasta().filePath(QStringLiteral("fretes.xlsx"));
    if (QFile::exists(caminho))
        return caminho;
    const QStringList titulos = TitulosPlanilhaFrete();
    std::vector<std::vector<QVariant>> linhas{std::vector<QVariant>(titulos.begin(), titulos.end())};
    for (int i = 1; i <= kLinhasPlanilha; ++i) {
        // Cells left unset stay as invalid QVariants. The indexes used below need at least 14
        // titles.
        std::vector<QVariant> linha(titulos.size());
        linha[0] = 2;
        linha[1] = kPrimeiraNd + kDocumentosPreFatura + i;
        // Given as text with a decimal comma, not as a numeric cell.
        linha[12] = QStringLiteral("12,5");  // TC
        linha[13] = QStringLiteral("N");
        linhas.push_back(std::move(linha));
    }
    korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), linhas);
    return caminho;
}

void BM_PlanilhaFretes5000Linhas(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    const QString arquivo = PlanilhaFretes();
    GanchosImportaFaturaND g;
    g.escolheArquivo = [arquivo] { return arquivo; };
    // Staging and the fiscal check go to the program's own functions, so their work counts in the
    // measured time when the import calls them; the file choice, the messages and the summary are
    // only stubbed.
    g.encena = [](Connection& c, const QString& a) {
        return ImportaPlanilhaExcel(a, QString(), QStringLiteral("auximpfatnd"), nullptr, c, 43, QString(),
                                    TitulosSeguintesPlanilhaFrete().join(QString()));
    };
    g.criticaFiscal = [](Connection& c, const QList<std::pair<int, int>>& nds) { return CriticaFiscalLote(c, nds); };
    QString falha;
    g.mensagem = [&falha](const QString& texto, bool) { falha = texto; };
    g.abreResumo = [](const QString&) {};
    int incluidas = 0;
    MedeViagens(state, conexao, [&](benchmark::State& s) {
        ImportaPlanilhaFretesFatura(conexao, 2, 990002, g, pasta().filePath(QStringLiteral("resumo.txt")));
        s.PauseTiming();
        incluidas = conexao.queryValue(QStringLiteral("select count(*) from dbo.faturaitem where num_fat = 990002")).toInt();
        // Detaches the notes and resets their freight values so that the next run finds them free.
        // The range 70020001 to 70025000 is written out here and must follow kPrimeiraNd,
        // kDocumentosPreFatura and kLinhasPlanilha if they change.
        conexao.executeScript(QStringLiteral(
            "delete from dbo.faturaitem where cod_grupoempresa_fat = 2 and num_fat = 990002;"
            "update dbo.nota_despacho set ext_cod_fatura = null, cod_grupoempresa_fat = null, coleta_valor = 0, "
            "valor_tot_frete_nd = tarifa_valor where cod_grupoempresa = 2 and numero_nd between 70020001 and 70025000;"));
        s.ResumeTiming();
    });
    ConfereBench(state, incluidas == kLinhasPlanilha, qPrintable(QStringLiteral("not every ND joined the invoice: ") + falha));
}
BENCHMARK(BM_PlanilhaFretes5000Linhas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListaNds10000Linhas(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    TSelecaoFaturamento selecao(&conexao, true);
    QStringList linhas;
    for (int i = 1; i <= 10000; ++i)
        linhas << QStringLiteral("2-%1").arg(kPrimeiraNd + i * 7);
    MedeViagens(state, conexao, [&](benchmark::State&) { selecao.ImportaListaNDs(linhas); });
    // The table is temporary, visible only to this session, so the count must use the same
    // connection. It expects 10,000 after twenty imports of one list: repeated runs must not pile
    // up rows.
    ConfereBench(state, conexao.queryValue(QStringLiteral("select count(*) from pg_temp.ndspresel")).toInt() == 10000,
                 "the list was not stored");
}
BENCHMARK(BM_ListaNds10000Linhas)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ExportarDetalhes(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    const QString destino = pasta().filePath(QStringLiteral("NDsNaoFaturadasGeral.xlsx"));
    // The macro comes from outside this source and must expand to a string literal, as
    // QStringLiteral requires.
    const QString modelo = QStringLiteral(KORVELTA_MODELO_ND_NAO_FATURADAS);
    int linhas = 0;
    MedeViagens(state, conexao, [&](benchmark::State&) {
        // Built inside the measured call, so each run queries again and exports from a fresh
        // dataset.
        korv::db::Dataset nds(&conexao, QStringLiteral("select * from dbo.nd_nao_faturadas_geral(:i, :f)"));
        // The window ends on the day of the run, so the stored notes must fall within the last 30
        // days for the check below to hold.
        nds.setParamValues({QDate::currentDate().addDays(-30), QDate::currentDate()});
        nds.open();
        linhas = nds.recordCount();
        ExportaConsultaExcel(nds, modelo, destino, false, 4, 0, QString(), 0, QString());
    });
    state.counters["nds"] = linhas;
    ConfereBench(state, linhas >= 100000, "fewer than 100,000 unbilled NDs in the period");
}
BENCHMARK(BM_ExportarDetalhes)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Cortesia(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    TCortesiaND cortesia(conexao);
    const int nd = kPrimeiraNd + 500001;
    bool feita = false;
    MedeViagens(state, conexao, [&](benchmark::State& s) {
        // The courtesy is attempted only if the check finds the note eligible; otherwise feita
        // stays false and the bench reports an error.
        feita = cortesia.Verifica(2, nd) == TCortesiaND::Situacao::Elegivel && cortesia.Transforma(2, nd, QStringLiteral("BENCH"));
        s.PauseTiming();
        // Undone outside the measured time, so that each run starts again from a note without the
        // courtesy.
        cortesia.Cancela(2, nd);
        s.ResumeTiming();
    });
    ConfereBench(state, feita, qPrintable(QStringLiteral("the courtesy was not made: ") + cortesia.UltimaMensagem));
}
BENCHMARK(BM_Cortesia)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv)
{
    // The BENCHMARK lines have registered their functions before main starts. The script path is a
    // Qt resource, so it must be built into the program.
    return RodaBenchComVolumes(argc, argv, QStringLiteral(":/bench/billing/volume_importacoes.sql"));
}
