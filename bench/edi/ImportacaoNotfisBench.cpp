// The NOTFIS, DHL and Procomp imports at a large customer's volume: a generated file of 5 NFs per recipient group
// (2,000 and 20,000 NFs) for shippers taken from the client register, imported into dispatch notes
// with their NF and cubage rows. Beside it, a COPY of the same rows into the same tables: the floor
// any import of those rows can reach. Counters: NF per second, round trips of the run, the import's
// time over that COPY's ("vezes_copy") and over a COPY into empty session tables of the same shape
// ("vezes_copy_temporaria", the lower floor of a table without the stored volume); the same ratio
// of processor time, the program's and its server process's ("vezes_copy_cpu").
// Runs on the Korvelta database the libpq environment names (built by scripts/dbbuild.sh, as its
// administrator); with the volumes bench_dispatch fills (300,000 clients, 2,000,000 notes) it
// measures at a large forwarder's size. The notes it makes are removed after each run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "edi/UImportacaoNotfis.h"
#include "edi/UImportacaoNotfisDHL.h"
#include "edi/UImportacaoProcomp.h"
#include "tests/edi/LinhaFixa.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

constexpr int kNotasPorGrupo = 5;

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

QString Linha(const QList<std::pair<int, QString>>& campos)
{
    return korvtest::LinhaFixa(campos);
}

// Shippers with a city, so that their notes carry a sender as the clerk's would.
QStringList Expedidores(Connection& c, int quantos)
{
    korv::db::Dataset consulta(&c, QStringLiteral("select codigo_cnpj_cpf from dbo.cliente where cod_cidade is not null "
                                                  "and length(codigo_cnpj_cpf) = 14 order by codigo_cnpj_cpf limit :n"));
    consulta.setParamValues({quantos});
    consulta.open();
    QStringList cnpjs;
    for (; !consulta.eof(); consulta.next())
        cnpjs << consulta.field(0).asString().trimmed();
    return cnpjs;
}

// A file of `grupos` recipient groups spread over the shippers, NF numbers from `base`.
QString GeraArquivo(const QTemporaryDir& pasta, const QStringList& expedidores, int grupos, int base)
{
    QStringList linhas{Linha({{1, QStringLiteral("000")}, {4, QStringLiteral("CLIENTE")}, {39, QStringLiteral("KORVELTA")}}),
                       QStringLiteral("310")};
    const int porExpedidor = (grupos + int(expedidores.size()) - 1) / int(expedidores.size());
    int nf = base;
    for (int g = 0; g < grupos; ++g) {
        if (g % porExpedidor == 0)
            linhas << Linha({{1, QStringLiteral("311")}, {4, expedidores[g / porExpedidor]}});
        linhas << Linha({{1, QStringLiteral("312")}, {4, QStringLiteral("DESTINATARIO %1").arg(g)},
                         {44, QStringLiteral("07111222000133")}, {73, QStringLiteral("RUA %1").arg(g)},
                         {113, QStringLiteral("CENTRO")}, {133, QStringLiteral("Sao Paulo")},
                         {168, QStringLiteral("01310100")}, {186, QStringLiteral("SP")}});
        for (int i = 0; i < kNotasPorGrupo; ++i, ++nf) {
            linhas << Linha({{1, QStringLiteral("313")}, {4, QStringLiteral("DOC%1").arg(g)}, {26, QStringLiteral("2")},
                             {29, QStringLiteral("C")}, {30, QStringLiteral("1")},
                             {34, QStringLiteral("%1").arg(nf % 10000000, 7, 10, QLatin1Char('0'))},
                             {41, QStringLiteral("15032026")}, {49, QStringLiteral("PECAS")},
                             {79, QStringLiteral("00002")}, {86, QStringLiteral("000000000015000")},
                             {101, QStringLiteral("0001250")}, {108, QStringLiteral("00000")}});
            linhas << Linha({{1, QStringLiteral("314")}, {8, QStringLiteral("00000040")}, {16, QStringLiteral("00000030")},
                             {24, QStringLiteral("00000020")}, {32, QStringLiteral("00001000")},
                             {40, QStringLiteral("00000200")}, {48, QStringLiteral("00000500")},
                             {56, QStringLiteral("0002")}});
        }
    }
    const QString caminho = pasta.filePath(QStringLiteral("NOTFIS_BENCH_%1.TXT").arg(grupos));
    QFile arquivo(caminho);
    arquivo.open(QIODevice::WriteOnly);
    arquivo.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
    return caminho;
}

const char* const kMarca = "BENCHNOTF";

void RemoveNotas(Connection& c)
{
    c.execute(QStringLiteral("delete from dbo.nota_despacho where operador = :o"), {QString::fromLatin1(kMarca)});
}

// Processor seconds of this process (every thread: the import serialises on a worker) and of
// the session's server process (the private cluster runs on this machine), which the machine's
// load does not inflate as it does the wall time.
double SegundosCpuCliente()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double SegundosCpuServidor(Connection& c)
{
    static const int pid = c.queryValue(QStringLiteral("select pg_backend_pid()")).toInt();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray texto = stat.readAll();
    // Fields after the command name in parentheses: utime and stime are the 12th and 13th.
    const QList<QByteArray> campos = texto.mid(texto.lastIndexOf(')') + 2).split(' ');
    return campos.size() > 12 ? double(campos[11].toLongLong() + campos[12].toLongLong()) / double(sysconf(_SC_CLK_TCK))
                              : 0;
}

struct Cpu {
    double cliente = 0;
    double servidor = 0;
};

Cpu CpuAgora(Connection& c)
{
    return {SegundosCpuCliente(), SegundosCpuServidor(c)};
}

// The processor counters of a run: the import's, the program's and its server process's, per
// iteration, and its ratio to the COPY's.
void ContaCpu(benchmark::State& state, const Cpu& importacao, const Cpu& copia)
{
    const double n = double(state.iterations());
    state.counters["cpu_cliente_s"] = importacao.cliente / n;
    state.counters["cpu_servidor_s"] = importacao.servidor / n;
    state.counters["cpu_copy_s"] = (copia.cliente + copia.servidor) / n;
    state.counters["vezes_copy_cpu"] = (importacao.cliente + importacao.servidor) / (copia.cliente + copia.servidor);
}

// The rows the run wrote (notes, NFs, cubage, DHL data, orders), each table's columns as the server writes them as
// text, so that COPY reads them back unchanged.
struct LinhasEscritas {
    const char* tabela;
    std::vector<QVariantList> linhas;
};

std::vector<LinhasEscritas> LeLinhasEscritas(Connection& c)
{
    struct Tabela {
        const char* nome;
        const char* filtro;
    };
    const Tabela tabelas[] = {
        {"nota_despacho", "t.operador = 'BENCHNOTF'"},
        {"nota_despacho_notafiscal", "exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = "
                                     "t.cod_grupoempresa and n.numero_nd = t.numero_nd and n.operador = 'BENCHNOTF')"},
        {"nota_despacho_cubagem", "exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = "
                                  "t.cod_grupoempresa and n.numero_nd = t.numero_nd and n.operador = 'BENCHNOTF')"},
        {"nd_dhl_dados_adicionais", "exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = "
                                    "t.cod_grupoempresa and n.numero_nd = t.numero_nd and n.operador = 'BENCHNOTF')"},
        {"nota_despacho_pedido", "exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = "
                                 "t.cod_grupoempresa and n.numero_nd = t.numero_nd and n.operador = 'BENCHNOTF')"},
    };
    std::vector<LinhasEscritas> escritas;
    for (const Tabela& tabela : tabelas) {
        const QString colunas =
            c.queryValue(QStringLiteral("select string_agg(format('t.%I::text', attname), ', ' order by attnum) "
                                        "from pg_attribute where attrelid = ('dbo.' || :t)::regclass and attnum > 0 "
                                        "and not attisdropped"),
                         {QLatin1String(tabela.nome)})
                .toString();
        korv::db::Dataset linhas(&c, QStringLiteral("select %1 from dbo.%2 t where %3")
                                         .arg(colunas, QLatin1String(tabela.nome), QLatin1String(tabela.filtro)));
        linhas.open();
        LinhasEscritas escrita{tabela.nome, {}};
        for (; !linhas.eof(); linhas.next()) {
            QVariantList linha;
            for (int i = 0; i < linhas.fieldCount(); ++i)
                linha << (linhas.field(i).isNull() ? QVariant() : QVariant(linhas.field(i).asString()));
            escrita.linhas.push_back(std::move(linha));
        }
        escritas.push_back(std::move(escrita));
    }
    return escritas;
}

// COPY of those rows back into the tables the run wrote them to, at the volume they hold (the
// run's notes removed first; the copies stay until the next run removes them): the floor any
// import of those rows can reach there.
double SegundosCopia(Connection& c, const std::vector<LinhasEscritas>& escritas, Cpu& cpu)
{
    RemoveNotas(c);
    const Cpu antes = CpuAgora(c);
    QElapsedTimer relogio;
    relogio.start();
    c.begin();
    for (const LinhasEscritas& escrita : escritas)
        c.copyIn(QStringLiteral("copy dbo.%1 from stdin").arg(QLatin1String(escrita.tabela)), escrita.linhas);
    c.commit();
    const double segundos = relogio.nsecsElapsed() / 1e9;
    const Cpu depois = CpuAgora(c);
    cpu.cliente += depois.cliente - antes.cliente;
    cpu.servidor += depois.servidor - antes.servidor;
    return segundos;
}

// The same COPY into empty session tables of the same shape (columns, defaults, checks and
// indexes): no other rows, no write-ahead log, the session's own buffers.
double SegundosCopiaTemporaria(Connection& c, const std::vector<LinhasEscritas>& escritas)
{
    double segundos = 0;
    for (const LinhasEscritas& escrita : escritas) {
        const QString destino = QStringLiteral("copia_") + QLatin1String(escrita.tabela);
        c.execute(QStringLiteral("drop table if exists pg_temp.%1").arg(destino));
        c.execute(QStringLiteral("create temp table %1 (like dbo.%2 including all)")
                      .arg(destino, QLatin1String(escrita.tabela)));
        QElapsedTimer relogio;
        relogio.start();
        c.copyIn(QStringLiteral("copy pg_temp.%1 from stdin").arg(destino), escrita.linhas);
        segundos += relogio.nsecsElapsed() / 1e9;
    }
    return segundos;
}

void BM_ImportacaoNotfis(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    SegundosCpuServidor(c);  // reads the server process's id before anything is counted
    const QStringList expedidores = Expedidores(c, 40);
    if (expedidores.isEmpty()) {
        state.SkipWithError("no client with a city to ship from");
        return;
    }
    const int grupos = int(state.range(0));
    QTemporaryDir pasta;
    double segundosImportacao = 0, segundosCopia = 0, segundosCopiaTemporaria = 0;
    Cpu cpuImportacao, cpuCopia;
    quint64 idas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveNotas(c);
        const QString caminho =
            GeraArquivo(pasta, expedidores, grupos, int(QRandomGenerator::global()->bounded(1000000, 9000000)));
        TContextoImportacaoNotfis contexto;
        contexto.grupo = 1;
        contexto.usuario = QString::fromLatin1(kMarca);
        TImportacaoNotfis run(c, TOpcoesImportacaoNotfis{}, contexto, TSaidaImportacaoNotfis{});
        const quint64 antes = c.roundTrips();
        state.ResumeTiming();

        const Cpu cpuAntes = CpuAgora(c);
        QElapsedTimer relogio;
        relogio.start();
        run.Importa({caminho});
        segundosImportacao += relogio.nsecsElapsed() / 1e9;
        const Cpu cpuDepois = CpuAgora(c);
        cpuImportacao.cliente += cpuDepois.cliente - cpuAntes.cliente;
        cpuImportacao.servidor += cpuDepois.servidor - cpuAntes.servidor;

        state.PauseTiming();
        idas += c.roundTrips() - antes;
        if (run.NotasGravadas() != grupos * kNotasPorGrupo)
            state.SkipWithError("not every note was saved");
        const std::vector<LinhasEscritas> escritas = LeLinhasEscritas(c);
        segundosCopiaTemporaria += SegundosCopiaTemporaria(c, escritas);
        segundosCopia += SegundosCopia(c, escritas, cpuCopia);
        state.ResumeTiming();
    }
    RemoveNotas(c);
    const double notas = double(grupos) * kNotasPorGrupo * double(state.iterations());
    state.counters["NF_por_s"] = notas / segundosImportacao;
    state.counters["idas_por_arquivo"] = double(idas) / double(state.iterations());
    state.counters["vezes_copy"] = segundosImportacao / segundosCopia;
    state.counters["vezes_copy_temporaria"] = segundosImportacao / segundosCopiaTemporaria;
    ContaCpu(state, cpuImportacao, cpuCopia);
}
BENCHMARK(BM_ImportacaoNotfis)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A DHL file of one shipper: `blocos` recipient blocks of 5 NFs each, with payer and values.
QString GeraArquivoDHL(const QTemporaryDir& pasta, const QString& expedidor, int blocos, int base)
{
    QStringList linhas{QStringLiteral("000DHL"), Linha({{1, QStringLiteral("311")}, {4, expedidor}})};
    int nf = base;
    for (int b = 0; b < blocos; ++b) {
        linhas << Linha({{1, QStringLiteral("312")}, {4, QStringLiteral("DESTINATARIO %1").arg(b)},
                         {44, QStringLiteral("07111222000133")}, {73, QStringLiteral("RUA %1").arg(b)},
                         {113, QStringLiteral("CENTRO")}, {133, QStringLiteral("Sao Paulo")},
                         {168, QStringLiteral("01310100")}, {186, QStringLiteral("SP")}});
        for (int i = 0; i < kNotasPorGrupo; ++i, ++nf)
            linhas << Linha({{1, QStringLiteral("313")}, {26, QStringLiteral("2")}, {29, QStringLiteral("C")},
                             {30, QStringLiteral("1")}, {33, QStringLiteral("%1").arg(nf % 10000000, 7, 10, QLatin1Char('0'))},
                             {41, QStringLiteral("15032026")}, {49, QStringLiteral("PECAS")}, {79, QStringLiteral("0000200")},
                             {86, QStringLiteral("000000000015000")}});
        linhas << Linha({{1, QStringLiteral("317")}, {4, QStringLiteral("PAGADOR")}, {44, expedidor}});
        linhas << Linha({{1, QStringLiteral("319")}, {4, QStringLiteral("1000")}, {19, QStringLiteral("1250")},
                         {34, QStringLiteral("75000")}, {169, QStringLiteral("9990")}, {184, QStringLiteral("%1").arg(b)}});
    }
    const QString caminho = pasta.filePath(QStringLiteral("DHL_BENCH_%1.TXT").arg(blocos));
    QFile arquivo(caminho);
    arquivo.open(QIODevice::WriteOnly);
    arquivo.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
    return caminho;
}

// The DHL import of the same volume: one note per block with its 5 NFs and their DHL rows.
void BM_ImportacaoNotfisDHL(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    SegundosCpuServidor(c);
    const QStringList expedidores = Expedidores(c, 1);
    if (expedidores.isEmpty()) {
        state.SkipWithError("no client with a city to ship from");
        return;
    }
    const int blocos = int(state.range(0));
    QTemporaryDir pasta;
    double segundosImportacao = 0, segundosCopia = 0;
    Cpu cpuImportacao, cpuCopia;
    quint64 idas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveNotas(c);
        const QString caminho =
            GeraArquivoDHL(pasta, expedidores.front(), blocos, int(QRandomGenerator::global()->bounded(1000000, 9000000)));
        TContextoImportacaoNotfis contexto;
        contexto.grupo = 1;
        contexto.usuario = QString::fromLatin1(kMarca);
        TOpcoesImportacaoNotfis opcoes;
        opcoes.numeroND = QString::number(
            c.queryValue(QStringLiteral("select coalesce(max(numero_nd), 0) + 1000 from dbo.nota_despacho "
                                        "where cod_grupoempresa = 1")).toInt());
        TImportacaoNotfisDHL run(c, opcoes, contexto, TSaidaImportacaoNotfis{});
        const quint64 antes = c.roundTrips();
        state.ResumeTiming();

        const Cpu cpuAntes = CpuAgora(c);
        QElapsedTimer relogio;
        relogio.start();
        run.Importa({caminho});
        segundosImportacao += relogio.nsecsElapsed() / 1e9;
        const Cpu cpuDepois = CpuAgora(c);
        cpuImportacao.cliente += cpuDepois.cliente - cpuAntes.cliente;
        cpuImportacao.servidor += cpuDepois.servidor - cpuAntes.servidor;

        state.PauseTiming();
        idas += c.roundTrips() - antes;
        if (run.NotasGravadas() != blocos)
            state.SkipWithError("not every note was saved");
        const std::vector<LinhasEscritas> escritas = LeLinhasEscritas(c);
        segundosCopia += SegundosCopia(c, escritas, cpuCopia);
        state.ResumeTiming();
    }
    RemoveNotas(c);
    state.counters["NF_por_s"] = double(blocos) * kNotasPorGrupo * double(state.iterations()) / segundosImportacao;
    state.counters["idas_por_arquivo"] = double(idas) / double(state.iterations());
    state.counters["vezes_copy"] = segundosImportacao / segundosCopia;
    ContaCpu(state, cpuImportacao, cpuCopia);
}
BENCHMARK(BM_ImportacaoNotfisDHL)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A Procomp file of one shipper: `remessas` shipments of 5 lines each, each to a recipient of its
// own that is not a client (the sender pays).
QStringList LinhasProcomp(const QString& expedidor, int remessas, int base)
{
    QStringList linhas{QStringLiteral("1PROCOMP       ") + expedidor + QStringLiteral(" 20261219")};
    int nf = base;
    for (int r = 0; r < remessas; ++r)
        for (int i = 0; i < kNotasPorGrupo; ++i, ++nf)
            linhas << Linha({{1, QStringLiteral("2")}, {2, QString::number(nf % 10000000).rightJustified(7)},
                             {9, QStringLiteral("1")}, {12, QStringLiteral("15032026")},
                             {20, QStringLiteral("PED%1").arg(r)}, {32, QStringLiteral("10032026")},
                             {40, QString::number(70000000000000LL + r)},
                             {69, QStringLiteral("DESTINATARIO %1").arg(r)},
                             {205, QStringLiteral("SAO PAULO")}, {255, QStringLiteral("SP")},
                             {325, QStringLiteral("C")},
                             {326, QStringLiteral("100,00")}, {336, QStringLiteral("10,00")},
                             {346, QStringLiteral("2")}, {351, QStringLiteral("1,500")},
                             {399, QStringLiteral("0")}});
    return linhas;
}

// The Procomp import of 10,000 lines: one note per shipment with its 5 NFs and orders.
void BM_ImportacaoProcomp(benchmark::State& state)
{
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    SegundosCpuServidor(c);
    const QStringList clientes = Expedidores(c, 1);
    if (clientes.isEmpty()) {
        state.SkipWithError("no client with a city to ship from");
        return;
    }
    const int remessas = int(state.range(0));
    double segundosImportacao = 0, segundosCopia = 0;
    Cpu cpuCopia;
    quint64 idas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveNotas(c);
        const TArquivoProcomp arquivo = LeArquivoProcomp(
            LinhasProcomp(clientes[0], remessas, int(QRandomGenerator::global()->bounded(1000000, 9000000))),
            QStringLiteral("bench.env"), 2026);
        TContextoImportacaoProcomp contexto;
        contexto.grupo = 1;
        contexto.usuario = QString::fromLatin1(kMarca);
        TOpcoesImportacaoNotfis opcoes;
        opcoes.numeroND = QString::number(
            c.queryValue(QStringLiteral("select coalesce(max(numero_nd), 0) + 1000 from dbo.nota_despacho "
                                        "where cod_grupoempresa = 1")).toInt());
        TSaidaImportacaoNotfis saida;
        // Only the failures reach the terminal.
        saida.log = [](const QString& linha) {
            if (linha.startsWith(QLatin1String("Erro")))
                std::fprintf(stderr, "%s\n", qPrintable(linha));
        };
        TImportacaoProcomp run(c, opcoes, contexto, saida);
        const quint64 antes = c.roundTrips();
        state.ResumeTiming();

        QElapsedTimer relogio;
        relogio.start();
        run.Importa(arquivo);
        segundosImportacao += relogio.nsecsElapsed() / 1e9;

        state.PauseTiming();
        idas += c.roundTrips() - antes;
        segundosCopia += SegundosCopia(c, LeLinhasEscritas(c), cpuCopia);
        state.ResumeTiming();
        if (run.NotasGravadas() != remessas) {
            state.SkipWithError("not every note was saved");
            break;
        }
    }
    RemoveNotas(c);
    state.counters["linhas_por_s"] = double(remessas) * kNotasPorGrupo * double(state.iterations()) / segundosImportacao;
    state.counters["idas_por_arquivo"] = double(idas) / double(state.iterations());
    state.counters["vezes_copy"] = segundosImportacao / segundosCopia;
}
BENCHMARK(BM_ImportacaoProcomp)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
