// The occurrence desk at a forwarder's volumes, over the dispatch bench's notes: a shipper's month
// of 20,000 NF occurrences written as the standard OCOREN beside 5,000,000 rows of cargo history;
// the re-import of a 10,000-NF NOTFIS file of that shipper into the comparison sheet; and 500
// replies drained from a loopback mailbox and filed under their record. Each counts the requests
// it sent.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "bench/common/MedeBench.h"
#include "edi/UImportacaoNotfis.h"
#include "platform/db/Connection.h"
#include "platform/net/Pop3.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/tracking/ServidorPop3Teste.h"
#include "tracking/UEmailSac.h"

using korv::db::Connection;

namespace {

// Names the shipper in both the OCOREN query and the 311 record of the generated NOTFIS file, so
// the two benches work on the same sender.
const QString kEmbarcador = QStringLiteral("78999000000100");

// One session serves the three benches. This matters to the re-import, whose result sits in a
// pg_temp table that no other session can see.
Connection& conexaoBench()
{
    static Connection conexao;
    if (!conexao.isOpen())
        conexao.open();
    return conexao;
}

// The count kept for the check is that of the last run; each run overwrites it.
void BM_OcorenMesDoEmbarcador(benchmark::State& state)
{
    Connection& c = conexaoBench();
    int linhas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        // The call runs in a transaction that is rolled back, so each run starts from the same
        // data.
        korv::db::Transaction t(c);
        // The period is the current month up to its last second: in March, from the 1st at
        // 00:00:00 to the 31st at 23:59:59.
        const auto r = c.run(QStringLiteral(
            "select linha from dbo.stored_oen(1, :c, date_trunc('month', localtimestamp), "
            "date_trunc('month', localtimestamp) + interval '1 month' - interval '1 second', 'BENCH', 0, 'ddmmyy', "
            "null, null)"),
            {kEmbarcador});
        linhas = PQntuples(r.get());
        t.rollback();
    });
    state.counters["lines"] = linhas;
    // 20,003 is the month's 20,000 occurrences plus three further lines. It is a lower bound, so
    // extra lines pass.
    ConfereBench(state, linhas >= 20003, "the OCOREN lost occurrences");
}
BENCHMARK(BM_OcorenMesDoEmbarcador)->Unit(benchmark::kMillisecond)->Iterations(5);

// Writes the file into pasta and returns its path, which is good for as long as the caller keeps
// the QTemporaryDir. Each LinhaFixa pair is a column, counted from 1, and the text placed there:
// the record code fills columns 1 to 3, the next field starts at 4.
QString arquivoNotfis(const QTemporaryDir& pasta)
{
    using korvtest::LinhaFixa;
    QStringList linhas{LinhaFixa({{1, "000"}, {4, "CLIENTE"}}), QStringLiteral("LINHA 2"),
                       LinhaFixa({{1, "311"}, {4, kEmbarcador}}),
                       LinhaFixa({{1, "312"}, {4, "LOJA"}, {44, "12345678000195"}, {73, "RUA A 10"}, {113, "CENTRO"},
                                  {133, "BELO HORIZONTE"}, {168, "30110000"}, {186, "MG"}})};
    // The NF numbers run from 0700001 to 0710000, padded to seven digits and without duplicates,
    // so the comparison sheet can be checked against exactly 10,000.
    for (int i = 1; i <= 10000; ++i)
        linhas << LinhaFixa({{1, "313"}, {4, "DOC1"}, {26, "2"}, {29, "C"}, {30, "1"},
                             {34, QString::number(700000 + i).rightJustified(7, QLatin1Char('0'))}, {41, "15032026"},
                             {49, "PECAS"}, {79, "00003"}, {86, "000000000015000"}, {101, "0001250"}, {108, "00250"}});
    const QString caminho = pasta.filePath(QStringLiteral("NOTFIS_BENCH.TXT"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
    return caminho;
}

void BM_ReimportacaoNotfis10000(benchmark::State& state)
{
    Connection& c = conexaoBench();
    QTemporaryDir pasta;
    const QString arquivo = arquivoNotfis(pasta);
    int comparadas = 0;
    // Options, context and output are built anew in each run, so nothing carries over from one
    // import to the next.
    MedeViagens(state, c, [&](benchmark::State&) {
        TOpcoesImportacaoNotfis opcoes;
        opcoes.reimportar = true;
        TContextoImportacaoNotfis contexto;
        contexto.grupo = 1;
        contexto.usuario = QStringLiteral("BENCH");
        TSaidaImportacaoNotfis saida;
        CompletaSaidaNotfis(saida);
        TImportacaoNotfis run(c, opcoes, contexto, saida);
        run.Importa({arquivo});
    });
    // Counts the rows that found their note, on the connection that ran the import, because the
    // sheet is a temporary table of that session.
    comparadas = c.queryValue(QStringLiteral("select count(*) from pg_temp.tbl_stored_reimporta_edi_procomp "
                                             "where \"Número ND\" is not null"))
                     .toInt();
    state.counters["compared"] = comparadas;
    ConfereBench(state, comparadas == 10000, "the re-import did not compare every NF with its note");
}
BENCHMARK(BM_ReimportacaoNotfis10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Drena500Respostas(benchmark::State& state)
{
    Connection& c = conexaoBench();
    QList<QByteArray> mensagens;
    for (int i = 0; i < 500; ++i)
        mensagens << "From: cliente@x.test\r\nTo: sac@korvelta.test\r\nSubject: RE: SAC-SAO-95000001 - EMBARCADOR\r\n"
                     "Content-Type: text/plain\r\n\r\nResposta " + QByteArray::number(i) + "\r\n";
    int arquivadas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        // A new server in each run offers all 500 messages again. It is declared before the
        // mailbox that connects to it, so it is also destroyed after it.
        pop3test::ServidorPop3Teste servidor("sac", "bench", mensagens);
        korv::net::ConfigPop3 config{.servidor = QStringLiteral("127.0.0.1"), .porta = servidor.porta(),
                                     .usuario = QStringLiteral("sac"), .senha = QStringLiteral("bench"),
                                     .exigeTls = false};
        TEmailSac email(c);
        korv::net::CaixaPop3 caixa(config);
        arquivadas = email.Recebe(caixa).arquivadas;
    });
    // The number is the one in the subject of the replies. Removing the rows after the last run
    // leaves the table ready for the next start of the bench.
    c.execute(QStringLiteral("delete from dbo.emailsac where numero_seq = 95000001"));
    state.counters["filed"] = arquivadas;
    ConfereBench(state, arquivadas == 500, "replies were left unfiled");
}
BENCHMARK(BM_Drena500Respostas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// "--sem_notas_volume" leaves out the dispatch bench's 2,000,000 notes (a quick run on the
// occurrence desk's own rows).
int main(int argc, char** argv)
{
    const bool semNotas = std::find(argv + 1, argv + argc, std::string_view("--sem_notas_volume")) != argv + argc;
    QStringList volumes{QStringLiteral(":/bench/ocoren/volume.sql")};
    // The dispatch script goes in front, so the notes are there before the occurrence rows that
    // are laid over them.
    if (!semNotas)
        volumes.prepend(QStringLiteral(":/bench/dispatch/volume.sql"));
    return RodaBenchComVolumes(argc, argv, volumes);
}
