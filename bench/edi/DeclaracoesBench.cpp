// The declarations among 2,000,000 dispatch notes (volumes in volume_declaracoes.sql): a month's
// insurance preparation (80,000 notes, 200,000 NFs) in one statement, its two files beside a COPY
// of the lines they hold, a Suframa manifest of 200 houses and 2,000 NFs, and the Dupont
// workbook of 10,000 occurrences. Each counts its round trips. Runs on the Korvelta database the
// libpq environment names, as its administrator.
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "bench/common/CopiaBench.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "bench/edi/PastaBench.h"
#include "edi/UDeclaracaoSeguro.h"
#include "edi/UManifestoSuframa.h"
#include "edi/UPlanilhaDupont.h"

using korv::db::Connection;

namespace {

// The data module's connection: the mail queue and recipient lists are read on it too.
Connection& conexaoBench()
{
    // The connection is not opened here but borrowed, so both settings are made again on every
    // call instead of once at opening.
    Connection& conexao = ConexaoModuloBench();
    conexao.setStatementTimeout(0);
    ModoSilencioso = true;
    return conexao;
}

// Goes to day 1 before stepping back a month, which also carries over the year: 15 January 2026
// gives 1 January 2026 and then 1 December 2025.
QDate inicioMesPassado()
{
    const QDate hoje = QDate::currentDate();
    return QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
}

// One declaration shared by the three insurance benchmarks. Prepara fills the session's tables,
// and the benchmarks after it work from them, so BM_PreparaSeguroMes has to stay registered first
// and all three must keep to the same connection.
TDeclaracaoSeguro& declaracao()
{
    static TDeclaracaoSeguro d(conexaoBench(), {}, QStringLiteral("bench"));
    return d;
}

void BM_PreparaSeguroMes(benchmark::State& state)
{
    MedeViagens(state, conexaoBench(), [](benchmark::State& s) {
        // The last day is the first day plus a month less a day: for February 2026 the period is 1
        // to 28 February.
        const auto [aereas, rodoviarias] = declaracao().Prepara(inicioMesPassado(), inicioMesPassado().addMonths(1).addDays(-1));
        // Lower bounds rather than exact counts, since the split between air and road is only
        // required to be large; the exact sum is reported in the counter.
        ConfereBench(s, aereas > 50000 && rodoviarias > 30000, "the month's NFs were not selected");
        s.counters["nfs"] = double(aereas + rodoviarias);
    });
}
BENCHMARK(BM_PreparaSeguroMes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArquivosSeguro(benchmark::State& state)
{
    pasta();
    MedeViagens(state, conexaoBench(), [](benchmark::State& s) {
        const TResultadoSeguro r = declaracao().Gera(QStringLiteral("999999999999"), pasta().path());
        // 80,000 is the sum of the two minimums that the preparation is held to, 50,000 and
        // 30,000.
        ConfereBench(s, r.linhasAereo + r.linhasRodoviario > 80000, "the files were not written");
    });
    LimpaPasta();
}
BENCHMARK(BM_ArquivosSeguro)->Unit(benchmark::kMillisecond)->Iterations(3);

// COPY ... TO STDOUT of the prepared lines' columns: the floor of writing the two files.
void BM_ArquivosSeguroCopia(benchmark::State& state)
{
    Connection& c = conexaoBench();
    // The names come from the declaration itself, and pg_temp resolves to the current session's
    // tables, so this copy works only on the connection that prepared them.
    const QByteArray aer = declaracao().tabelaAerea().toUtf8();
    const QByteArray rod = declaracao().tabelaRodoviaria().toUtf8();
    for (auto _ : state) {
        qint64 bytes = CopiaParaSaida(c, "select numero_notafiscal, data_emissao, rem_estado, dest_estado, "
                                         "valor_notafiscal, ub from pg_temp." + aer + " order by ordem");
        bytes += CopiaParaSaida(c, "select numero_notafiscal, data_emissao, rem_estado, dest_estado, "
                                   "valor_notafiscal, ub from pg_temp." + rod + " order by ordem");
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ArquivosSeguroCopia)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ManifestoSuframa(benchmark::State& state)
{
    pasta();
    TEnvioSuframa envio;
    envio.grupo = 1;
    envio.serie = QStringLiteral("B");
    envio.opcaoDebito = QStringLiteral("2 - DESTINATARIO");
    // The + binds tighter than <<, so each turn appends one number: 900001 up to 900200, which
    // must be houses of the volume.
    for (int i = 1; i <= 200; ++i)
        envio.houses << 900000 + i;
    // One object and one list of houses serve the five runs, so from the second run on Envia is
    // given houses that an earlier run has already sent.
    TManifestoSuframa m(conexaoBench(), {});
    const QString destino = QDir(pasta().path()).filePath(QStringLiteral("SUFRAMA"));
    MedeViagens(state, conexaoBench(), [&](benchmark::State& s) {
        const TResultadoSuframa r = m.Envia(envio, 1, destino);
        // 2,000 NFs at 411 bytes are 822,000 bytes, and the file must exceed that; a missing file
        // counts as 0 and fails.
        ConfereBench(s, r.manifesto > 0 && QFileInfo(QDir(destino).filePath(QStringLiteral("NOTA_FIS.TXT"))).size() > 2000 * 411,
                     "the manifest was not written");
    });
}
BENCHMARK(BM_ManifestoSuframa)->Unit(benchmark::kMillisecond)->Iterations(5);

// The template from a web server of the run's own.
void BM_PlanilhaDupont(benchmark::State& state)
{
    pasta();
    // The macro is a path fixed at build time, and the file has to be there when the benchmark
    // runs. It is read once, so the handler answers from memory.
    QFile modelo(QStringLiteral(KORVELTA_MODELO_DUPONT));
    modelo.open(QIODevice::ReadOnly);
    const std::string conteudo = modelo.readAll().toStdString();
    httplib::Server servidor;
    servidor.Get("/modelo/dupont.xlsx", [&conteudo](const httplib::Request&, httplib::Response& r) {
        r.set_content(conteudo, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    });
    // Binding comes before the thread starts because the system picks the port, and the base
    // addresses below need its number.
    const int porta = servidor.bind_to_any_port("127.0.0.1");
    std::thread escuta([&servidor] { servidor.listen_after_bind(); });
    // Both addresses lead to the local server, so whichever one is used, the template comes from
    // this process.
    UrlBaseWeb = UrlBaseWebAlternativa = QStringLiteral("http://127.0.0.1:%1/").arg(porta);
    const QDate hoje = QDate::currentDate();
    // On 15 November 2026 the range is "20261101 00:00:00" to "20261215 23:59:59": from the start
    // of this month to the same day of the next.
    const QString de = QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 00:00:00");
    const QString ate = hoje.addMonths(1).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 23:59:59");
    // Moves the time handed over one minute further ahead in each run, so that no two runs carry
    // the same minute.
    int minuto = 0;
    MedeViagens(state, conexaoBench(), [&](benchmark::State& s) {
        const QString caminho = GeraPlanilhaDupont(conexaoBench(), {}, de, ate, pasta().path(),
                                                   QDateTime::currentDateTime().addSecs(60 * ++minuto));
        ConfereBench(s, QFileInfo(caminho).size() > 100000, "the workbook was not written");
    });
    // stop() has to precede join(): the thread sits in listen_after_bind until the server is
    // stopped. The join in turn is required, as destroying a std::thread still joinable ends the
    // program, and the handler reads conteudo by reference until then.
    servidor.stop();
    escuta.join();
    LimpaPasta();
}
BENCHMARK(BM_PlanilhaDupont)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Both volume scripts are Qt resources of this program and are handed over in this order.
int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv, {QStringLiteral(":/bench/edi/volume_declaracoes.sql"),
                                             QStringLiteral(":/bench/edi/volume_outros_remetentes.sql")});
}
