// The customers' files among 2,000,000 dispatch notes (volumes in volume_arquivos_clientes.sql):
// the car-maker's and Procomp's files of an invoice of 2,000 notes and 5,000 NFs; the ANFAVEA
// files of a sender's 5,000 notes of a period (all lines in one call); the NOTFIS of a carrier's
// period of 20,000 NFs beside a COPY of the NFs' columns (the floor a streamed export reaches);
// and a payroll file of 10,000 lines read into the database. Each counts its round trips.
// Runs on the Korvelta database the libpq environment names, as its administrator.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuncaoGlobal/UMensagem.h"
#include "bench/common/CopiaBench.h"
#include "bench/common/MedeBench.h"
#include "bench/edi/PastaBench.h"
#include "edi/UArquivoFaturaProcomp.h"
#include "edi/UArquivoFaturaToyota.h"
#include "edi/UArquivosFiscais.h"
#include "edi/UExportacaoAnfavea.h"
#include "edi/UExportacaoNotfisAWB.h"

using korv::db::Connection;

namespace {

// One session serves the whole program: the first call opens it and applies the settings, and
// later calls hand back the same object, so a benchmark's work and its cleanup share a connection.
// Should it be found closed, the settings are applied again with the reopening.
Connection& conexaoBench()
{
    static Connection conexao;
    if (!conexao.isOpen()) {
        conexao.open();
        // PostgreSQL takes 0 as no limit, so a long statement over the large volume is not cut off
        // halfway.
        conexao.setStatementTimeout(0);
        ModoSilencioso = true;
    }
    return conexao;
}


void BM_FaturaToyota(benchmark::State& state)
{
    // Called for its effect alone, as the result is dropped, and ahead of MedeViagens so that its
    // cost stays out of the measured body.
    pasta();
    MedeViagens(state, conexaoBench(), [](benchmark::State& s) {
        TArquivoFaturaToyota a(conexaoBench());
        const TResultadoFaturaToyota r = a.Gera(1, QStringLiteral("990101"), QStringLiteral("BENCH"));
        ConfereBench(s, !r.doccob.isEmpty() && !r.conemb.isEmpty(), "a file was not written");
    });
    LimpaPasta();
}
BENCHMARK(BM_FaturaToyota)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FaturaProcomp(benchmark::State& state)
{
    pasta();
    MedeViagens(state, conexaoBench(), [](benchmark::State& s) {
        TArquivoFaturaProcomp a(conexaoBench());
        const TResultadoFaturaProcomp r = a.Gera(1, {QStringLiteral("990101")}, QStringLiteral("BENCH"));
        // One invoice number goes in, so exactly one file of each kind must come back, and the run
        // must also report itself concluded.
        ConfereBench(s, r.concluida && r.doccob.size() == 1 && r.conemb.size() == 1, "a file was not written");
    });
    LimpaPasta();
}
BENCHMARK(BM_FaturaProcomp)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AnfaveaPeriodo(benchmark::State& state)
{
    pasta();
    TFiltroAnfavea f;
    f.periodo = true;
    f.inicio = QDate::currentDate().addDays(-12);
    f.fim = QDate::currentDate();
    f.cnpjRemetente = QStringLiteral("44556677000100");
    f.nomeRemetente = QStringLiteral("MONTADORA BENCH");
    // Lives outside the lambda so that it goes on counting from run to run: the first run works at
    // now + 60 s, the second at now + 120 s, the third at now + 180 s. Unless the clock is set
    // back, no two runs fall in the same minute.
    int minuto = 0;
    MedeViagens(state, conexaoBench(), [&](benchmark::State& s) {
        TExportacaoAnfavea e(conexaoBench());
        e.agora = QDateTime::currentDateTime().addSecs(60 * ++minuto);
        const TResultadoAnfavea r = e.Gera(f, false, QStringLiteral("BENCH"));
        // An exact count, one file per note: the volume script, the sender above and the
        // twelve-day window must change together with it.
        ConfereBench(s, r.arquivos.size() == 5000, "not every note got its file");
    });
    LimpaPasta();
}
BENCHMARK(BM_AnfaveaPeriodo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NotfisPeriodo(benchmark::State& state)
{
    pasta();
    // The export takes its period as text, day first: on 15 November 2026 the pair is 12/11/2026
    // and 15/11/2026.
    const QString inicio = QDate::currentDate().addDays(-3).toString(QStringLiteral("dd/MM/yyyy"));
    const QString fim = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    int minuto = 0;
    MedeViagens(state, conexaoBench(), [&](benchmark::State& s) {
        TExportacaoNotfisAWB e(conexaoBench());
        e.agora = QDateTime::currentDateTime().addSecs(60 * ++minuto);
        const QString caminho = e.Gera({}, QStringLiteral("CAN"), inicio, fim, 1, QStringLiteral("BENCH"), false);
        // The size stands in for reading the file back: 20,000 NFs at 282 bytes are 5,640,000
        // bytes, and the file must be larger than that. A missing file has size 0 in QFileInfo and
        // fails too.
        ConfereBench(s, QFileInfo(caminho).size() > 20000 * 282, "the NFs were not all written");
    });
    LimpaPasta();
}
BENCHMARK(BM_NotfisPeriodo)->Unit(benchmark::kMillisecond)->Iterations(5);

// COPY ... TO STDOUT of the period's NFs with their notes' columns: the floor of the export.
void BM_NotfisPeriodoCopia(benchmark::State& state)
{
    Connection& c = conexaoBench();
    for (auto _ : state) {
        // Each NF row repeats its note's columns. The period starts from the server's
        // current_date, while the export above counts its days on this machine's clock.
        const qint64 bytes = CopiaParaSaida(
            c, "select n.*, f.* from dbo.awb w join dbo.awb_nds a on a.sig_transportadora = w.sig_transportadora "
               "and a.sig_awb = w.awb join dbo.nota_despacho n on n.cod_grupoempresa = a.cod_grupoempresa and "
               "n.numero_nd = a.numero_nd join dbo.nota_despacho_notafiscal f on f.cod_grupoempresa = "
               "n.cod_grupoempresa and f.numero_nd = n.numero_nd where w.sig_transportadora = 'CAN' and "
               "w.data_awb >= current_date - 3");
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_NotfisPeriodoCopia)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FolhaTAC(benchmark::State& state)
{
    QTemporaryDir temp;
    const QString caminho = temp.filePath(QStringLiteral("folha.txt"));
    {
        // The inner block matters: QFile flushes and closes when it goes out of scope, so the
        // importer below finds the complete file.
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write("FILIAL;REFERENCIA;CPF;NOME;PIS;VALOR_FRETE;BASE_INSS;INSS;SEST_SENAT;IRRF;LIQUIDO\r\n");
        // Line i = 7 gets branch 1 + 7 % 5 = 3 and CPF 10000000007, so branches run from 1 to 5
        // and no CPF repeats. The amounts agree with each other: 1.000,00 less 22,00, 5,00 and
        // 0,00 leaves 973,00.
        for (int i = 0; i < 10000; ++i)
            f.write(QStringLiteral("%1;11/2026;%2;TRANSPORTADOR %3;;1.000,00;200,00;22,00;5,00;0,00;973,00\r\n")
                        .arg(1 + i % 5)
                        .arg(10000000000LL + i)
                        .arg(i)
                        .toLatin1());
    }
    MedeViagens(state, conexaoBench(), [&](benchmark::State& s) {
        // The same file is imported in every run. Counting by the id just returned keeps the rows
        // of earlier runs out of the check; the count itself is a query inside the measured body.
        const int id = ImportaFolhaTAC(conexaoBench(), caminho, QStringLiteral("BENCH"));
        ConfereBench(s, conexaoBench().queryValue(QStringLiteral("select count(*) from fiscalcont.folha_tac1 where "
                                                                 "id_arquivo = :id"),
                                                  {id}).toInt() == 10000,
                     "the lines were not all read");
    });
    // "is not distinct from" also matches when both sides are null, which a plain = would not. It
    // runs once, after all the runs, outside the measure.
    conexaoBench().execute(QStringLiteral("delete from dbo.arquivo_folha_pagto_tac where usuario_inclusao_arquivo is "
                                          "not distinct from dbo.usuario_carimbo('BENCH')"));
}
BENCHMARK(BM_FolhaTAC)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The ":/" paths are Qt resources, so both scripts must be built into the program.
int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv, {QStringLiteral(":/bench/edi/volume_arquivos_clientes.sql"),
                                             QStringLiteral(":/bench/edi/volume_outros_remetentes.sql")});
}
