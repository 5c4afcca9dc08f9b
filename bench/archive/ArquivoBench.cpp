// The document archive at a forwarder's volumes: 1,000,000 archived documents in 10,000 boxes
// and 2,000,000 dispatch notes; 200,000 agents' pouches with 5,000,000 documents. Measures the
// check of a typed note (leaving its number), its save with the delivery confirmation, the box
// lookup; the protocol screen's list of a pouch of 500 documents, the receipt of all its
// protocols, a received pouch of 100 notes archived into a bag, 1,000 GED labels, a
// re-archiving and an un-archiving sheet of 10,000 documents, the quality-standard library of
// 5,000 files in 500 folders synchronised (first and again after a few changes) among 300 users,
// and a page scanned to JPEG from the scanner library's test device.
// Runs on the Korvelta database the libpq environment names (built by scripts/dbbuild.sh, as its
// administrator). The first run of a benchmark adds the volumes it works among (notes; boxes,
// bags and documents; pouches; users) and keeps them; the library's folders are generated in a
// temporary folder and removed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>

#include "FuncaoGlobal/UMensagem.h"
#include "archive/UArquivoDocumentos.h"
#include "archive/UArquivoMalote.h"
#include "archive/UBibliotecaIso.h"
#include "archive/UEtiquetaGED.h"
#include "archive/UMaloteProtocolo.h"
#include "platform/db/Dataset.h"
#include "platform/db/Connection.h"
#include "platform/scan/Digitalizacao.h"

using korv::db::Connection;

namespace {

constexpr int kNotas = 2000000;
constexpr int kCaixas = 10000;  // 10 bags of 10 documents each
constexpr int kPrimeiraNota = 80000001;
constexpr int kMalotes = 200000;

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

void preencheNotas(Connection& c)
{
    if (c.queryValue(QStringLiteral("select count(*) from dbo.nota_despacho where numero_nd >= :n"), {kPrimeiraNota})
            .toLongLong() < kNotas) {
        std::fprintf(stderr, "bench_arquivo: adding %d dispatch notes (once)...\n", kNotas);
        c.executeScript(QStringLiteral(
            "alter table dbo.nota_despacho disable trigger user;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status, "
            "  ext_data_entrega_realizada, ext_recebedor) "
            "select 1, %1 + i, 'SAO', localtimestamp - interval '30 days', 'E', localtimestamp - interval '10 days', "
            "  'RECEBEDOR' from generate_series(0, %2 - 1) i on conflict do nothing;"
            "alter table dbo.nota_despacho enable trigger user; analyze dbo.nota_despacho;")
                            .arg(kPrimeiraNota)
                            .arg(kNotas));
    }
}

void preencheArquivo(Connection& c)
{
    if (c.queryValue(QStringLiteral("select count(*) from dbo.arquivo_caixas")).toLongLong() < kCaixas) {
        std::fprintf(stderr, "bench_arquivo: adding %d boxes with 1,000,000 documents (once)...\n", kCaixas);
        c.executeScript(QStringLiteral(
            "insert into dbo.arquivo_caixas (cod_caixa, descricao, usuario) "
            "select i, 'CAIXA ' || i, 'BENCH' from generate_series(1, %1) i on conflict do nothing;"
            "insert into dbo.arquivo_sacos (cod_caixa, cod_saco, descricao) "
            "select c, s, 'SACO ' || s from generate_series(1, %1) c, generate_series(1, 10) s on conflict do nothing;"
            "insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) "
            "select c, s, 'N', '1', (%2 + ((c - 1) * 100 + (s - 1) * 10 + d))::text "
            "  from generate_series(1, %1) c, generate_series(1, 10) s, generate_series(0, 9) d "
            "on conflict do nothing;"
            "analyze dbo.arquivo_caixas; analyze dbo.arquivo_sacos; analyze dbo.arquivo_documentos;")
                            .arg(kCaixas)
                            .arg(kPrimeiraNota));
    }
    // The bench's own box and bags for the saves.
    c.executeScript(QStringLiteral(
        "delete from dbo.arquivo_documentos where cod_caixa = 999999;"
        "delete from dbo.arquivo_sacos where cod_caixa = 999999;"
        "delete from dbo.arquivo_confirmacao_entrega where usuario = 'BENCH';"
        "insert into dbo.arquivo_caixas (cod_caixa, descricao, usuario) values (999999, 'BENCH', 'BENCH') "
        "  on conflict do nothing;"
        "insert into dbo.arquivo_sacos (cod_caixa, cod_saco) select 999999, s from generate_series(1, 10) s;"));
}

void preencheMalotes(Connection& c)
{
    if (c.queryValue(QStringLiteral("select count(*) from dbo.malote_agentes where sig_origem = 'BNC'")).toLongLong() < kMalotes) {
        std::fprintf(stderr, "bench_arquivo: adding %d pouches with 5,000,000 documents (once)...\n", kMalotes);
        c.executeScript(QStringLiteral(
            "insert into dbo.agente (sigla, nome) values ('BNC', 'AGENTE BENCH') on conflict do nothing;"
            "insert into dbo.docto_diversos (sigla_docto, desc_docto, tipo_arquivo) "
            "select 'ND', 'NOTA DE DESPACHO', 'N' where not exists (select 1 from dbo.docto_diversos where sigla_docto = 'ND');"
            "insert into dbo.malote_agentes (sig_origem, sequencia, status_doc) "
            "select 'BNC', i, 'E' from generate_series(1, %1) i on conflict do nothing;"
            // Every pouch but the first carries 25 notes; the first carries 500.
            "insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, seq_tpdocto, "
            "  status_malote_item, seq_prot) "
            "select 'BNC', m, it, 'SAO', (%2 + ((m * 25 + it) % %3))::text, d.id_docto, 'A', null "
            "  from generate_series(2, %1) m, generate_series(1, 25) it, "
            "       (select id_docto from dbo.docto_diversos where sigla_docto = 'ND' limit 1) d on conflict do nothing;"
            "insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, seq_tpdocto, status_malote_item) "
            "select 'BNC', 1, it, 'SAO', (%2 + it)::text, d.id_docto, 'A' "
            "  from generate_series(1, 500) it, (select id_docto from dbo.docto_diversos where sigla_docto = 'ND' limit 1) d "
            "on conflict do nothing;"
            "analyze dbo.malote_agentes; analyze dbo.malote_agentes_item;")
                            .arg(kMalotes)
                            .arg(kPrimeiraNota)
                            .arg(kNotas));
    }
    // Pouch BNC/1: five protocols of 100 documents each.
    c.executeScript(QStringLiteral(
        "delete from dbo.malote_protocolo where sig_origem = 'BNC' and seq_malote = 1;"
        "with p as (insert into dbo.malote_protocolo (sig_origem, seq_malote, receptor) "
        "  select 'BNC', 1, 'BENCH / ' || g from generate_series(1, 5) g returning seq_prot), "
        "n as (select seq_prot, row_number() over (order by seq_prot) - 1 as k from p) "
        "update dbo.malote_agentes_item i set seq_prot = n.seq_prot, status_malote_item = 'A' from n "
        " where i.sig_origem = 'BNC' and i.sequencia = 1 and (i.item - 1) / 100 = n.k;"));
}

// The volumes a benchmark works among, each added on the first run that needs it and kept.
enum Volume { Notas = 1, Arquivo = 2, Malotes = 4 };

Connection& volume(int partes)
{
    static int preparados = 0;
    Connection& c = conexaoBench();
    c.setStatementTimeout(0);
    if ((partes & Notas) && !(preparados & Notas))
        preencheNotas(c);
    if ((partes & Arquivo) && !(preparados & Arquivo))
        preencheArquivo(c);
    if ((partes & Malotes) && !(preparados & Malotes))
        preencheMalotes(c);
    preparados |= partes;
    return c;
}

// A note archived nowhere yet: numbers past the archived million.
int NotaLivre(int i)
{
    return kPrimeiraNota + 1000000 + (i % 900000);
}

void BM_ValidaNota(benchmark::State& state)
{
    TArquivoDocumentos arquivo(volume(Notas | Arquivo));
    int i = 0;
    for (auto _ : state) {
        TDocumentoArquivo doc;
        doc.tipo = QStringLiteral("N");
        doc.empresa = QStringLiteral("1");
        doc.numero = QString::number(NotaLivre(i++ * 7919));
        benchmark::DoNotOptimize(arquivo.ValidaDocumento(doc, 1));
    }
}
BENCHMARK(BM_ValidaNota)->Unit(benchmark::kMillisecond);

void BM_GravaNota(benchmark::State& state)
{
    Connection& c = volume(Notas | Arquivo);
    TArquivoDocumentos arquivo(c);
    int i = 0;
    for (auto _ : state) {
        TDocumentoArquivo doc;
        doc.tipo = QStringLiteral("N");
        doc.empresa = QStringLiteral("1");
        doc.numero = QString::number(NotaLivre(i));
        doc.usuarioArquivo = QStringLiteral("BENCH");
        doc.dataEntrega = QDateTime::currentDateTime().addDays(-5);
        doc.recebedor = QStringLiteral("RECEBEDOR");
        if (!arquivo.Grava(doc, 999999, 1 + (i / 100) % 10))
            state.SkipWithError("refused");
        if (++i % 1000 == 0) {
            state.PauseTiming();
            c.execute(QStringLiteral("delete from dbo.arquivo_documentos where cod_caixa = 999999"));
            state.ResumeTiming();
        }
    }
    c.execute(QStringLiteral("delete from dbo.arquivo_documentos where cod_caixa = 999999"));
}
BENCHMARK(BM_GravaNota)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_PesquisaCaixa(benchmark::State& state)
{
    Connection& c = volume(Arquivo);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.run(QStringLiteral("select * from dbo.view_arquivo_caixas "
                                                      "where dbo.normaliza(descricao) like :p order by cod_caixa "
                                                      "limit 200"),
                                       {QStringLiteral("CAIXA %1%").arg(1 + i++ % kCaixas)}));
    }
}
BENCHMARK(BM_PesquisaCaixa)->Unit(benchmark::kMillisecond);

// The protocol screen's list of the pouch of 500 documents: one call.
void BM_ListaMalote500(benchmark::State& state)
{
    TMaloteProtocolo malote(volume(Notas | Malotes));
    for (auto _ : state) {
        malote.Pesquisa(TipoPesquisaMalote::Malote, QStringLiteral("1"), QStringLiteral("BNC"));
        if (malote.Itens().recordCount() != 500)
            state.SkipWithError("the pouch does not list 500 documents");
    }
}
BENCHMARK(BM_ListaMalote500)->Unit(benchmark::kMillisecond);

// "Protocolos do Malote": the five protocols of the 500 documents received in one call, then the
// list read again.
void BM_RecebeProtocolosDoMalote(benchmark::State& state)
{
    TMaloteProtocolo malote(volume(Notas | Malotes));
    malote.Pesquisa(TipoPesquisaMalote::Malote, QStringLiteral("1"), QStringLiteral("BNC"));
    int i = 0;
    for (auto _ : state) {
        malote.RecebeProtocolo(AlcanceRecebimento::Malote, i++ % 2 == 0 ? QStringLiteral("E") : QStringLiteral("L"));
    }
    state.counters["protocolos"] = malote.ChamadasRecebimento(AlcanceRecebimento::Malote, QStringLiteral("E")).size();
}
BENCHMARK(BM_RecebeProtocolosDoMalote)->Unit(benchmark::kMillisecond);

// 1,000 GED labels composed in one call.
void BM_EtiquetasGED1000(benchmark::State& state)
{
    QVector<TNotaEtiquetaGED> notas;
    for (int i = 0; i < 1000; ++i)
        notas.push_back({1, kPrimeiraNota + 5000 + i});
    Connection& c = volume(Notas);
    for (auto _ : state) {
        const QStringList linhas = LinhasEtiquetasGED(c, QStringLiteral("ZEBRA"), 0, notas);
        if (linhas.size() != 1000)
            state.SkipWithError("not 1,000 labels");
    }
}
BENCHMARK(BM_EtiquetasGED1000)->Unit(benchmark::kMillisecond);

// A received pouch of 100 notes archived into a bag of the bench's box: every note checked and
// saved with its delivery confirmed, and its pouch item told where it went.
void BM_ArquivaMalote100(benchmark::State& state)
{
    Connection& c = volume(Notas | Arquivo | Malotes);
    TArquivoDocumentos arquivo(c);
    TArquivoMalote malote(c, arquivo);
    int rodada = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int primeira = NotaLivre(500000 + rodada * 100);
        c.executeScript(QStringLiteral(
            "delete from dbo.arquivo_documentos where cod_caixa = 999999;"
            "delete from dbo.malote_agentes where sig_origem = 'BNC' and sequencia = 900000;"
            "delete from dbo.lacre where serie_lacre = 'BENCH-MALOTE';"
            "insert into dbo.lacre (serie_lacre) values ('BENCH-MALOTE');"
            "insert into dbo.malote_agentes (sig_origem, sequencia, id_lacre, status_doc) "
            "select 'BNC', 900000, id_lacre, 'E' from dbo.lacre where serie_lacre = 'BENCH-MALOTE';"
            "insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, seq_tpdocto) "
            "select 'BNC', 900000, it, 'SAO', (%1 + it)::text, d.id_docto from generate_series(1, 100) it, "
            "  (select id_docto from dbo.docto_diversos where sigla_docto = 'ND' limit 1) d;")
                            .arg(primeira));
        ++rodada;
        state.ResumeTiming();
        const TArquivoMalote::Resultado r =
            malote.Arquiva(0, QStringLiteral("BENCH-MALOTE"), QStringLiteral("BNC"), 999999, 1 + rodada % 10, QStringLiteral("BENCH"));
        if (r.arquivados != 100)
            state.SkipWithError("not 100 documents archived");
    }
}
BENCHMARK(BM_ArquivaMalote100)->Unit(benchmark::kMillisecond)->Iterations(3);

// A re-archiving sheet of 10,000 archived notes spread over the million, into one bag of the
// bench box (100 move, the others are told the bag is full), and the same sheet un-archived:
// one call each, rolled back.
void BM_PlanilhaRearquivamento10000(benchmark::State& state)
{
    Connection& c = volume(Arquivo);
    const bool desarquiva = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<korv::db::Transaction> transacao(std::in_place, c);
        c.execute(QStringLiteral("create temp table if not exists auxrearquivamento on commit drop as "
                                 "select * from dbo.planilha_rearquivamento where false"));
        c.execute(QStringLiteral("insert into auxrearquivamento (tipo, empresa, documento) "
                                 "select 'ND', '1', (%1 + i * 97)::text from generate_series(0, 9999) i")
                      .arg(kPrimeiraNota));
        state.ResumeTiming();
        const int feitos =
            c.queryValue(desarquiva ? QStringLiteral("select dbo.stored_importa_desarquiva_documento()")
                                    : QStringLiteral("select dbo.stored_importa_rearquiva_documento(999999, 1, 'BENCH')"))
                .toInt();
        if (feitos != (desarquiva ? 10000 : 100))
            state.SkipWithError("unexpected number of documents handled");
        state.PauseTiming();
        transacao.reset();  // rolled back
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlanilhaRearquivamento10000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The library: 50 subject folders of nine sub-folders each (500 folders), ten files of 16 KB in
// every folder (5,000 files), at levels 3 and 4 of the registry.
constexpr int kUsuariosIso = 300;
constexpr int kPastasIso = 50;
constexpr int kSubpastasIso = 9;
constexpr int kArquivosPorPastaIso = 10;
constexpr int kTamanhoArquivoIso = 16 * 1024;
constexpr int kAlteradosIso = 10;

struct BibliotecaBench {
    QTemporaryDir raiz;
    QStringList arquivos;  // below the source folder
    QString origem() const { return raiz.filePath(QStringLiteral("origem")); }
    QString servidor() const { return raiz.filePath(QStringLiteral("servidor")); }
};

void escreveArquivo(const QString& caminho, char marca, int tamanho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + caminho.toStdString());
    arquivo.write(QByteArray(tamanho, marca));
}

BibliotecaBench& bibliotecaBench()
{
    static std::unique_ptr<BibliotecaBench> biblioteca = [] {
        auto b = std::make_unique<BibliotecaBench>();
        for (int p = 1; p <= kPastasIso; ++p) {
            const QString pasta = QStringLiteral("Processo %1").arg(p, 2, 10, QLatin1Char('0'));
            QStringList pastas{pasta};
            for (int s = 1; s <= kSubpastasIso; ++s)
                pastas << pasta + QStringLiteral("/Registro %1").arg(s);
            for (const QString& relativa : pastas) {
                QDir().mkpath(b->origem() + u'/' + relativa);
                for (int a = 1; a <= kArquivosPorPastaIso; ++a) {
                    const QString nome = relativa + QStringLiteral("/Documento %1.doc").arg(a);
                    escreveArquivo(b->origem() + u'/' + nome, 'a', kTamanhoArquivoIso);
                    b->arquivos << nome;
                }
            }
        }
        return b;
    }();
    return *biblioteca;
}

// Users of the company group, each with the rights rows of every registered entry.
void preencheUsuariosIso(Connection& c)
{
    if (c.queryValue(QStringLiteral("select count(*) from dbo.modulousua where usuario like 'BNCU%'")).toInt() >=
        kUsuariosIso)
        return;
    std::fprintf(stderr, "bench_arquivo: adding %d users (once)...\n", kUsuariosIso);
    c.executeScript(QStringLiteral(
        "insert into dbo.modulousua (cod_grupoempresa, usuario, nome, setor) "
        "select 1, 'BNCU' || lpad(i::text, 4, '0'), 'USUARIO BENCH ' || i, 'OP' from generate_series(1, %1) i "
        "on conflict do nothing;"
        "select dbo.completadireitosusuario(1, usuario, 'N') from dbo.modulousua where usuario like 'BNCU%';")
                        .arg(kUsuariosIso));
}

void esvaziaRegistroIso(Connection& c)
{
    QString sql;
    for (int n = 7; n >= 2; --n)
        sql += QStringLiteral("delete from dbo.modulomenunivel%1 where desc_nivel1 = 'ISO9000';").arg(n);
    // Rights rows on the library that an earlier database definition gave.
    for (int n = 2; n <= 5; ++n)
        sql += QStringLiteral("delete from dbo.acessonivel%1menu where desc_nivel1 = 'ISO9000';").arg(n);
    c.executeScript(sql);
}

struct RodadaIso {
    int copiados = 0;
    qsizetype entradas = 0;
    quint64 viagens = 0;
    double registroMs = 0;  // of which the registry's call
};

// What "Atualizar" does: list the folder, copy what changed, remove what vanished, register the
// tree in one call.
RodadaIso sincronizaBiblioteca(Connection& c, const BibliotecaBench& b)
{
    TBibliotecaIso biblioteca(c, QStringLiteral("ISO9000"));
    const quint64 antes = c.roundTrips();
    const QList<EntradaIso> entradas = biblioteca.ListaArquivosISO(b.origem());
    RodadaIso rodada;
    rodada.copiados = biblioteca.CopiaArquivosISO(b.origem(), b.servidor(), entradas);
    QElapsedTimer registro;
    registro.start();
    biblioteca.Registra(entradas);
    rodada.registroMs = double(registro.nsecsElapsed()) / 1e6;
    rodada.entradas = entradas.size();
    rodada.viagens = c.roundTrips() - antes;
    return rodada;
}

// Arg 0: the first synchronisation, the server folder and the registry empty. Arg 1: again after
// ten files changed in the source folder.
void BM_SincronizaBibliotecaIso(benchmark::State& state)
{
    Connection& c = volume(0);
    preencheUsuariosIso(c);
    BibliotecaBench& b = bibliotecaBench();
    const bool segunda = state.range(0) != 0;
    if (segunda) {
        QDir(b.servidor()).removeRecursively();
        esvaziaRegistroIso(c);
        sincronizaBiblioteca(c, b);
    }
    RodadaIso rodada;
    int vez = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (segunda) {
            ++vez;
            for (int i = 0; i < kAlteradosIso; ++i)
                escreveArquivo(b.origem() + u'/' + b.arquivos.at((vez * 97 + i * 499) % b.arquivos.size()),
                               char('a' + vez % 26), kTamanhoArquivoIso + vez);
        } else {
            QDir(b.servidor()).removeRecursively();
            esvaziaRegistroIso(c);
        }
        state.ResumeTiming();
        rodada = sincronizaBiblioteca(c, b);
        if (rodada.copiados != (segunda ? kAlteradosIso : int(b.arquivos.size())))
            state.SkipWithError("unexpected number of files copied");
    }
    state.counters["entradas"] = double(rodada.entradas);
    state.counters["copiados"] = rodada.copiados;
    state.counters["round_trips"] = double(rodada.viagens);
    state.counters["registro_ms"] = rodada.registroMs;
    state.counters["direitos"] =
        c.queryValue(QStringLiteral("select (select count(*) from dbo.acessonivel2menu where desc_nivel1 = 'ISO9000') + "
                                    "(select count(*) from dbo.acessonivel3menu where desc_nivel1 = 'ISO9000') + "
                                    "(select count(*) from dbo.acessonivel4menu where desc_nivel1 = 'ISO9000')"))
            .toDouble();
}
BENCHMARK(BM_SincronizaBibliotecaIso)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SincronizaBibliotecaIso)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A document page (A4 at 200 dpi in colour, 1,654 x 2,339 points) read from the scanner library's
// test device and written as JPEG at quality 75, then read back, as "&Escanear" does.
void BM_DigitalizaPaginaJpeg(benchmark::State& state)
{
    static QTemporaryDir pasta;
    static const bool configurada = [] {
        QFile dll(pasta.filePath(QStringLiteral("dll.conf")));
        QFile teste(pasta.filePath(QStringLiteral("test.conf")));
        if (!dll.open(QIODevice::WriteOnly) || !teste.open(QIODevice::WriteOnly))
            return false;
        dll.write("test\n");
        teste.write("number_of_devices 1\nmode Color\ndepth 8\nresolution 200\ntest-picture \"Color pattern\"\n"
                    "geometry_max 300\ntl_x 0\ntl_y 0\nbr_x 210\nbr_y 297\n");
        qputenv("SANE_CONFIG_DIR", pasta.path().toUtf8());
        return true;
    }();
    if (!configurada || !korv::scan::BibliotecaDisponivel()) {
        state.SkipWithError("no scanner library");
        return;
    }
    const QString arquivo = pasta.filePath(QStringLiteral("ND_1_80000001.jpg"));
    QSize lida;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage pagina = korv::scan::DigitalizaPrimeiraPagina(QStringLiteral("test:0"));
        if (!pagina.save(arquivo, "JPG", 75)) {
            state.SkipWithError("JPEG not written");
            break;
        }
        lida = QImage(arquivo).size();
        bytes = QFile(arquivo).size();
    }
    state.counters["largura"] = lida.width();
    state.counters["altura"] = lida.height();
    state.counters["kbytes"] = double(bytes) / 1024;
}
BENCHMARK(BM_DigitalizaPaginaJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ModoSilencioso = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
