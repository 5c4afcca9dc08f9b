// The data interchange's files at a forwarder's volumes: a client's return file of 100,000
// occurrences of one month, and the CONEMB file of 100,000 transport documents, each beside a
// COPY of the same columns (the floor a streamed export can reach).
// Runs on the Korvelta database the libpq environment names (built by scripts/dbbuild.sh, as its
// administrator). On its first run it adds 100,000 dispatch notes of one shipper with a CTRC and
// one occurrence each, and a return-file model for that shipper, and keeps them.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "FuncaoGlobal/UMensagem.h"
#include "bench/common/CopiaBench.h"
#include "edi/UArquivoRetornoOEN.h"
#include "edi/UConemb.h"
#include "platform/db/Connection.h"

using korv::db::Connection;

namespace {

constexpr int kDocumentos = 100000;
// Its first eight digits, 77888999, are written out in the client's model and in the COPY of the
// occurrences, and the whole number in the COPY of the CONEMB; all of them must change with it.
const QString kEmbarcador = QStringLiteral("77888999000105");

// The settings come from a lambda called on the spot, because the search path has to be in place
// when the connection is constructed. With it, unqualified names are looked up in dbo first and
// then in public.
Connection& conexaoBench()
{
    static Connection conexao([] {
        korv::db::ConnectionSettings settings;
        settings.searchPath = QStringLiteral("dbo, public");
        return settings;
    }());
    if (!conexao.isOpen())
        conexao.open();
    return conexao;
}

// One folder for the whole process, removed when the program ends. Its path goes into both the
// return-file model and the environment, so it must not change between benchmarks.
QTemporaryDir& pastaBench()
{
    static QTemporaryDir pasta;
    return pasta;
}

// Works in two parts: the notes are added only when fewer than kDocumentos are found, while the
// model is made again in every process, because it stores the path of a temporary folder that is
// new each time.
void preencheVolume(Connection& c)
{
    if (c.queryValue(QStringLiteral("select count(*) from dbo.nota_despacho where rem_cod_cnpj_cpf = :c"), {kEmbarcador})
            .toLongLong() < kDocumentos) {
        std::fprintf(stderr, "bench_edi: adding %d dispatch notes of one shipper (once)...\n", kDocumentos);
        c.setStatementTimeout(0);
        // %1 becomes the shipper and %2 the count, in both places; only then does "%%" turn into
        // SQL's modulo sign, so arg() never meets a bare one. The notes lie 20 seconds apart: note
        // 1 is dated 00:00:20 on day 1, with freight 100.01, and note 100,000 falls 2,000,000 s
        // later, on day 24 at 03:33:20. Its occurrence follows an hour after, so even February
        // holds them all. User triggers are off only around the insert of the notes.
        c.executeScript(QStringLiteral(
            "insert into dbo.ocorrencia (cod_ocorrencia, descricao) values (9901, 'ENTREGUE BENCH') "
            "  on conflict do nothing;"
            "alter table dbo.nota_despacho disable trigger user;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, "
            "  rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, dest_estado, dest_cidade, data_emissao, "
            "  cif_fob, quant_tot_pesotaxado, valor_tot_frete_nd, ext_valor_icms, ext_aliq_icms, "
            "  valor_tot_nota_fiscal, quant_tot_volume, ext_cod_ctrc) "
            "select 1, 90000000 + i, 'SAO', '1', '%1', 'EMBARCADOR BENCH', '12345678000195', "
            "  'DESTINATARIO ' || i, 'MG', 'BELO HORIZONTE', date_trunc('month', localtimestamp) "
            "  + make_interval(secs => i * 20), 'C', 10 + i %% 50, 100 + (i %% 997) / 100.0, 12, 12, 1000, 1 + i %% 9, "
            "  5000000 + i from generate_series(1, %2) i on conflict do nothing;"
            "alter table dbo.nota_despacho enable trigger user;"
            "insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, data_hora, cod_ocorrencia) "
            "select 'E', 1, 90000000 + i, date_trunc('month', localtimestamp) + make_interval(secs => i * 20 + 3600), "
            "  9901 from generate_series(1, %2) i;"
            "analyze dbo.nota_despacho; analyze dbo.historico_carga;")
                            .arg(kEmbarcador)
                            .arg(kDocumentos)
                            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    }
    // Unties the client from the model of an earlier process, which points to a folder of that
    // process.
    c.executeScript(QStringLiteral("delete from dbo.oen_config_cliente where codigo_cnpj_cpf = '77888999';"));
    // The code returned here ties the fields, the occurrence code and the client below to this
    // model, so this call has to come first.
    const int codigo =
        c.queryValue(QStringLiteral("select ret_codigo from dbo.stored_iae_oen_config('I', null, 'ocorrencias_nd', "
                                    "'cod_cnpj_cpf', 'data_hora', 'cod_historico', 'data_hora', 'D', :dir, null, "
                                    "null, null, null, 'BENCH9.TXT', null, null)"),
                     {pastaBench().path() + QLatin1Char('/')})
            .toInt();
    // Each row holds record type, field name, size, format and data type. The five "D" fields are
    // the columns that BM_CopiaOcorrencias selects; keep the two alike, or the COPY is no longer a
    // floor for the file.
    const char* elementos[][5] = {{"C", "Nº do lote", "6", "999999", "varchar"},
                                  {"C", "Qtde Registros", "6", "999999", "varchar"},
                                  {"D", "numero_nd", "8", "99999999", "integer"},
                                  {"D", "dest_nome", "30", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "varchar"},
                                  {"D", "data_hora", "12", "DDMMYYYYhhmm", "datetime"},
                                  {"D", "valor_tot_frete_nd", "10", "0000000.00", "money"},
                                  {"D", "dest_cidade", "20", "", "varchar"},
                                  {"R", "Qtde Registros", "6", "999999", "varchar"}};
    // The values are bound in the order of the placeholders, not of the array: the record type,
    // e[0], goes fifth, to :r. The field name is read as UTF-8 because of the "º"; the other texts
    // are plain ASCII.
    for (const auto& e : elementos)
        c.run(QStringLiteral("select dbo.stored_iae_oen_config_campos('I', :c, 0, :campo, :t, :f, :r, :tp)"),
              {codigo, QString::fromUtf8(e[1]), QString::fromLatin1(e[2]).toInt(), QString::fromLatin1(e[3]),
               QString::fromLatin1(e[0]), QString::fromLatin1(e[4])});
    c.run(QStringLiteral("select dbo.stored_iae_oen_config_historico('I', :c, 9901, null, null, 'N')"), {codigo});
    c.run(QStringLiteral("select dbo.stored_iae_oen_config_cliente('I', :c, '77888999')"), {codigo});
}

// Every benchmark gets its connection here, before its timed loop, so the setup is paid once and
// never timed. The flag is raised last: if a step throws, the next call starts the setup over.
Connection& preparada()
{
    static bool pronta = false;
    Connection& c = conexaoBench();
    if (!pronta) {
        preencheVolume(c);
        ModoSilencioso = true;
        qputenv("KORVELTA_PASTA_SISTEMA", pastaBench().path().toUtf8());
        pronta = true;
    }
    return c;
}

// Only 1 is told apart; another value means the last day of the month, whatever its length. In
// February 2026, Mes(1) gives "01/02/2026 00:00:00" and Mes(31) gives "28/02/2026 23:59:59".
QString Mes(int dia)
{
    const QDate hoje = QDate::currentDate();
    const QDate d = dia == 1 ? QDate(hoje.year(), hoje.month(), 1) : QDate(hoje.year(), hoje.month(), 1).addMonths(1).addDays(-1);
    return d.toString(QStringLiteral("dd/MM/yyyy")) + (dia == 1 ? QStringLiteral(" 00:00:00") : QStringLiteral(" 23:59:59"));
}

// Empties the folder but keeps it, since the model and the environment still name its path. Files
// directly inside go one by one, and the CONEMB subfolder goes whole.
void LimpaPasta()
{
    QDir pasta(pastaBench().path());
    for (const QString& nome : pasta.entryList(QDir::Files))
        pasta.remove(nome);
    QDir(pastaBench().path() + QStringLiteral("/CONEMB")).removeRecursively();
}

void BM_CopiaOcorrencias(benchmark::State& state)
{
    // The month is half open, from its first instant up to but not including the next month's, so
    // no occurrence of the last day is lost to rounding.
    Connection& c = preparada();
    for (auto _ : state)
        benchmark::DoNotOptimize(CopiaParaSaida(
            c, "select numero_nd, dest_nome, data_hora, valor_tot_frete_nd, dest_cidade from oen.ocorrencias_nd "
               "where left(cod_cnpj_cpf, 8) = '77888999' and data_hora >= date_trunc('month', localtimestamp) "
               "and data_hora < date_trunc('month', localtimestamp) + interval '1 month' and cod_historico in (9901) "
               "order by data_hora"));
}
BENCHMARK(BM_CopiaOcorrencias)->Unit(benchmark::kMillisecond);

void BM_GeraArquivoOEN(benchmark::State& state)
{
    Connection& c = preparada();
    for (auto _ : state) {
        const TResultadoOEN r = GeraArquivoOEN(c, kEmbarcador, Mes(1), Mes(31), false);
        // Marks the benchmark as failed, so that no time is reported for a file that was not
        // produced.
        if (r.situacao != SituacaoOEN::Gerado)
            state.SkipWithError("the return file was not written");
        // Deleting the output is kept off the clock, and each run starts with an empty folder.
        state.PauseTiming();
        LimpaPasta();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GeraArquivoOEN)->Unit(benchmark::kMillisecond);

void BM_CopiaConemb(benchmark::State& state)
{
    // The notes of the volume may be dated later than today, up to day 24. Ending 40 days ahead
    // takes them all in, even on the first of the month.
    Connection& c = preparada();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CopiaParaSaida(c, "select linha from dbo.stored_conemb(1, '77888999000105', date_trunc('month', localtimestamp), "
                     "localtimestamp + interval '40 days', 'BENCH', 0, 'ddmmyy', 0, 0)"));
}
BENCHMARK(BM_CopiaConemb)->Unit(benchmark::kMillisecond);

void BM_GeraArquivoCONEMB(benchmark::State& state)
{
    Connection& c = preparada();
    const QDate hoje = QDate::currentDate();
    for (auto _ : state) {
        // Covers the same span as the COPY above, from the start of the month to 40 days ahead, so
        // that both handle the same documents.
        const TArquivoCONEMB r =
            GeraArquivoCONEMB(c, TipoCONEMB::Padrao, 1, kEmbarcador, QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)),
                              QDateTime(hoje.addDays(40), QTime(0, 0)), QStringLiteral("BENCH"));
        // Each document needs at least one line, so fewer lines than documents means that some are
        // missing.
        if (r.linhas < kDocumentos)
            state.SkipWithError("the CONEMB file is short");
        state.PauseTiming();
        LimpaPasta();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GeraArquivoCONEMB)->Unit(benchmark::kMillisecond);

}  // namespace

// No volume script is passed here: the first benchmark to run fills the database through
// preparada(). Initialize takes the library's own flags out of argv before the benchmarks are run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
