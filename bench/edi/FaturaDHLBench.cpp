// DHL's and Procomp's invoice files among 2,000,000 dispatch notes (volumes in
// volume_arquivos_clientes.sql and volume_dhl.sql): a pre-invoice file of 100,000 lines stored
// afresh and stored again, beside a COPY of its rows alone; the period file of a pre-invoice of
// 2,000 notes and 5,000 NFs; the single-invoice file and Procomp's text file of that invoice; and
// the 2,000 notes of a pre-invoice handed to the unbilled-ND selection. Each counts its round trips.
// Runs on the Korvelta database the libpq environment names, as its administrator.
#include <QDir>
#include <QTemporaryDir>

#include "FuncaoGlobal/UMensagem.h"
#include "bench/common/MedeBench.h"
#include "billing/modelo/USelecaoFaturamento.h"
#include "edi/UArquivoFaturaDHL.h"
#include "edi/UArquivoFaturaDHLUnica.h"
#include "edi/UArquivoTxtProcomp.h"
#include "edi/UImportacaoPreFaturaDHL.h"
#include "edi/UVinculoPreFaturaDHL.h"
#include "platform/db/Connection.h"
#include "tests/edi/LinhaFixa.h"

using korv::db::Connection;
using korvtest::LinhaFixa;

namespace {

// Opened on first use and shared by the benchmarks as the measured connection. Work that must stay
// out of the count of round trips needs another one, as BM_GravaPreFatura100k shows.
Connection& conexaoBench()
{
    static Connection conexao;
    if (!conexao.isOpen()) {
        conexao.open();
        conexao.setStatementTimeout(0);
        ModoSilencioso = true;
    }
    return conexao;
}

// The second static runs its lambda once, after p exists, so the variable names the folder from
// the first call on. A benchmark that writes files therefore calls pasta() before its measure,
// even though it ignores the result.
QTemporaryDir& pasta()
{
    static QTemporaryDir p;
    static const bool definida = [] {
        qputenv("KORVELTA_PASTA_SISTEMA", p.path().toUtf8());
        return true;
    }();
    (void)definida;
    return p;
}

// Pads with zeros on the left: Numero(880001, 7) gives "0880001". A number wider than the width is
// not cut and would push the later columns along.
QString Numero(int n, int largura)
{
    return QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0'));
}

// Pre-invoice 880001 of 20,000 protocols and 79,999 NFs: 100,000 lines, stored afresh each run.
QByteArray PreFatura100k()
{
    // Builds one header, then each protocol's line followed by its NFs. LinhaFixa counts columns
    // from 1 and QString from 0, so the protocol placed at column 11 is replaced at index 10. The
    // two templates are made once and copied for every line, with only the numbers changed.
    const QString prefat = Numero(880001, 7);
    QStringList linhas{LinhaFixa({{3, "1"}, {4, "DEP01"}, {9, "DHL LOGISTICS "}, {23, "KOR"},
                                  {26, "01234567000101"}, {40, prefat}, {47, "CFN"}, {50, "30122026"},
                                  {58, "000000150000"}, {70, "01112026"}, {78, "15112026"},
                                  {86, "60123456000170"}, {100, "000000000000"}, {112, "000000000000"}})};
    QString conhecimento = LinhaFixa({{3, "2"}, {4, prefat}, {11, "000000"}, {17, "ABC1234"}, {24, "05112026"},
                                      {32, "SUL01"}, {149, "N"}});
    // Fills columns 37 to 146 with zeros where they are still blank, so text placed there by the
    // template would survive. "CF" then takes columns 147 and 148, just past the filled stretch
    // and before the "N" at 149.
    for (int coluna = 37; coluna < 147; ++coluna)
        if (conhecimento.at(coluna - 1) == QLatin1Char(' '))
            conhecimento[coluna - 1] = QLatin1Char('0');
    conhecimento.replace(146, 2, QStringLiteral("CF"));
    // The zeros at columns 14 and 67 hold the places of the NF number and the protocol. They have
    // the same widths as the values that replace them, 8 and 6, so the line keeps its length.
    const QString nf = LinhaFixa({{3, "3"}, {4, prefat}, {11, "CFN"}, {14, "00000000"}, {22, "1  "},
                                  {25, "01112026"}, {33, "00000000500"}, {44, "0000000100000"}, {57, "ROT0000001"},
                                  {67, "000000"}, {73, "11222333000181"}, {87, "00000010000"}, {98, "LOJA CENTRO"},
                                  {128, "SAO PAULO"}});
    // Protocols run from 100001 to 120000, which keeps them at six digits.
    for (int p = 0; p < 20000; ++p) {
        const QString protocolo = Numero(100001 + p, 6);
        linhas << QString(conhecimento).replace(10, 6, protocolo);
        // The first protocol gets three NFs and the others four: 3 + 19,999 x 4 = 79,999, and with
        // 20,000 protocol lines and the header, 100,000 lines. NF numbers come from p * 4 + n + 1,
        // so protocol 0 has 1 to 3, protocol 1 has 5 to 8 and the last ends at 80000. Number 4 is
        // skipped and none repeats.
        for (int n = 0; n < (p == 0 ? 3 : 4); ++n)
            linhas << QString(nf).replace(13, 8, Numero(p * 4 + n + 1, 8)).replace(66, 6, protocolo);
    }
    // Latin-1 gives one byte per character, so columns in the text are also byte positions in the
    // file.
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Built and read once, on first use. The three benchmarks of this file ask for it before their
// measure, so neither the building nor the reading is timed.
const TPreFaturaDHLLida& PreFaturaLida()
{
    static const TPreFaturaDHLLida lida = LePreFaturaDHL(PreFatura100k(), QStringLiteral("BENCH.TXT"));
    return lida;
}

void BM_GravaPreFatura100k(benchmark::State& state)
{
    const TPreFaturaDHLLida& lida = PreFaturaLida();
    static Connection outra;  // clears the last run's rows outside the measure
    if (!outra.isOpen())
        outra.open();
    MedeViagens(state, conexaoBench(), [&lida](benchmark::State& s) {
        s.PauseTiming();
        // The number is the one written by PreFatura100k. With these rows gone, Grava inserts each
        // time instead of replacing, which is the case BM_RegravaPreFatura100k covers.
        outra.execute(QStringLiteral("delete from dbo.dhlnf where num_prefat = 880001; "
                                     "delete from dbo.dhlconhecimento where num_prefat = 880001; "
                                     "delete from dbo.dhlprefat where num_prefat = 880001"));
        // PostgreSQL refuses VACUUM inside a transaction, and several statements sent as one text
        // form one, so each goes in a call of its own. It makes the space of the deleted rows
        // reusable, so the tables do not grow from run to run.
        outra.execute(QStringLiteral("vacuum dbo.dhlnf"));
        outra.execute(QStringLiteral("vacuum dbo.dhlconhecimento"));
        s.ResumeTiming();
        const TResultadoPreFaturaDHL r = TImportacaoPreFaturaDHL(conexaoBench()).Grava(lida);
        ConfereBench(s, r.nfs == 79999 && r.conhecimentos == 20000, "the rows were not all stored");
    });
    state.counters["lines"] = lida.quantPrefaturas + lida.quantConhecimentos + lida.quantNfs;
}
BENCHMARK(BM_GravaPreFatura100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same file stored again over its rows: staged, and every key's values replaced.
void BM_RegravaPreFatura100k(benchmark::State& state)
{
    const TPreFaturaDHLLida& lida = PreFaturaLida();
    // Outside the measure, so that the first measured run already meets the rows, even when this
    // benchmark is run alone.
    TImportacaoPreFaturaDHL(conexaoBench()).Grava(lida);  // stored once, when no run before left it
    MedeViagens(state, conexaoBench(), [&lida](benchmark::State& s) {
        const TResultadoPreFaturaDHL r = TImportacaoPreFaturaDHL(conexaoBench()).Grava(lida);
        ConfereBench(s, r.nfs == 79999 && r.conhecimentos == 20000, "the rows were not all stored");
    });
}
BENCHMARK(BM_RegravaPreFatura100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same rows copied into session tables of the same columns, nothing more.
void BM_CopiaPreFatura100k(benchmark::State& state)
{
    const TPreFaturaDHLLida& lida = PreFaturaLida();
    MedeViagens(state, conexaoBench(), [&lida](benchmark::State&) {
        Connection& c = conexaoBench();
        // The explicit transaction keeps the tables alive: with "on commit drop" and no
        // transaction around them they would vanish as soon as the create ended, before the first
        // copy. The commit drops them, so the next run can use the same names.
        korv::db::Transaction transacao(c);
        // "like" alone brings the columns and their not-null rules but no indexes, so the copies
        // pay for little beyond the rows themselves.
        c.execute(QStringLiteral("create temp table copia_cab (like dbo.dhlprefat) on commit drop; "
                                 "create temp table copia_conhec (like dbo.dhlconhecimento) on commit drop; "
                                 "create temp table copia_nf (like dbo.dhlnf) on commit drop"));
        c.copyInText(QStringLiteral("copy pg_temp.copia_cab from stdin"), lida.prefaturas);
        c.copyInText(QStringLiteral("copy pg_temp.copia_conhec from stdin"), lida.conhecimentos);
        c.copyInText(QStringLiteral("copy pg_temp.copia_nf from stdin"), lida.nfs);
        transacao.commit();
    });
}
BENCHMARK(BM_CopiaPreFatura100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Asks for a window from 45 to 25 days ago, which contains the day, 35 days ago, that
// BM_ArquivoFaturaDHLUnica asks for. The check looks only at whether a file name came back.
void BM_ArquivoFaturaDHLPeriodo(benchmark::State& state)
{
    pasta();
    MedeViagens(state, conexaoBench(), [](benchmark::State& s) {
        TArquivoFaturaDHL arquivo(conexaoBench());
        TPedidoFaturaDHL pedido;
        pedido.inicio = QDate::currentDate().addDays(-45);
        pedido.fim = QDate::currentDate().addDays(-25);
        const TResultadoFaturaDHL r = arquivo.Gera(pedido);
        ConfereBench(s, !r.arquivo.isEmpty(), "no file was written");
    });
    QDir(pasta().path()).removeRecursively();
}
BENCHMARK(BM_ArquivoFaturaDHLPeriodo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArquivoFaturaDHLUnica(benchmark::State& state)
{
    pasta();
    MedeViagens(state, conexaoBench(), [](benchmark::State& s) {
        TArquivoFaturaDHLUnica arquivo(conexaoBench());
        // Day and month without a year: on 15 November 2026, 35 days earlier is 11 October,
        // written "1110". The same text is both start and end, so the period is a single day.
        const QString dia = QDate::currentDate().addDays(-35).toString(QStringLiteral("ddMM"));
        const QString caminho = arquivo.Gera({.fatura = QStringLiteral("990101"),
                                              .modalidade = QStringLiteral("R"),
                                              .transportadora = QStringLiteral("KOR"),
                                              .inicio = dia,
                                              .fim = dia});
        ConfereBench(s, !caminho.isEmpty(), "no file was written");
    });
    QDir(pasta().path()).removeRecursively();
}
BENCHMARK(BM_ArquivoFaturaDHLUnica)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TxtProcomp(benchmark::State& state)
{
    pasta();
    // A host for the run: the upload itself is left out of the measure.
    conexaoBench().execute(QStringLiteral("update dbo.edi_parametro set valor = 'ftp.bench' "
                                          "where chave = 'PROCOMP_FTP_HOST' and btrim(valor) = ''"));
    MedeViagens(state, conexaoBench(), [](benchmark::State& s) {
        TArquivoTxtProcomp arquivo(conexaoBench());
        // Both hooks are replaced before Gera is called and answer with success at once, so no
        // file is uploaded, no mail goes out, and r.enviado can still be required below.
        arquivo.EnviaFtp = [](const korv::net::ConfigFtp&, const QString&) {
            return korv::net::ResultadoFtp{.ok = true};
        };
        arquivo.EnviaEmail = [](const QString&, const QStringList&, const QStringList&, const QString&) {
            return true;
        };
        // The same number as first and last invoice narrows the range to one, whose 2,000 notes
        // give the 2,000 lines checked.
        const TResultadoTxtProcomp r = arquivo.Gera({.fatura1 = QStringLiteral("990101"),
                                                     .fatura2 = QStringLiteral("990101"),
                                                     .grupo = QStringLiteral("1")});
        ConfereBench(s, r.linhas == 2000 && r.enviado, "the invoice's 2,000 notes were not written");
    });
    QDir(pasta().path()).removeRecursively();
}
BENCHMARK(BM_TxtProcomp)->Unit(benchmark::kMillisecond)->Iterations(3);

// The period's notes listed and handed to a selection, marked: the run of "Gera Fatura DHL"
// without an invoice.
void BM_EntregaNdsPreFatura(benchmark::State& state)
{
    // Kept outside the measured lambda because the callback sets it and the counter reads it after
    // the last run.
    int listadas = 0;
    MedeViagens(state, conexaoBench(), [&listadas](benchmark::State& s) {
        TSelecaoFaturamento selecao(&conexaoBench(), true);
        TVinculoPreFaturaDHL vinculo(conexaoBench());
        // Has to be set before Executa, which delivers the notes through it. The callback holds
        // selecao by reference, so the two must live in the same run. The count is assigned, not
        // added up, so it is that of the last pre-invoice delivered.
        vinculo.Tela.entregaNds = [&](const QList<TNdsPreFaturaDHL>& nds) {
            for (const TNdsPreFaturaDHL& p : nds)
                listadas = selecao.ImportaNds(1, p.nds, QString::number(p.preFatura));
        };
        const TDesfechoVinculoDHL r =
            vinculo.Executa(QDate::currentDate().addDays(-65), QDate::currentDate().addDays(-45), {}, {});
        // The outcome is tested along with the count because listadas keeps the value of the run
        // before if the callback is not called.
        ConfereBench(s, r == TDesfechoVinculoDHL::NdsEntregues && listadas == 2000, "the 2,000 notes were not handed");
    });
    state.counters["nds"] = listadas;
}
BENCHMARK(BM_EntregaNdsPreFatura)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The customers' volume is listed ahead of DHL's; both scripts are Qt resources built into the
// program.
int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv,
                               {QStringLiteral(":/bench/edi/volume_arquivos_clientes.sql"),
                                QStringLiteral(":/bench/edi/volume_dhl.sql")});
}
