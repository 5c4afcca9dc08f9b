// Load manifests at a forwarder's volumes: a dispatch note allocated to a manifest, a 300-item
// manifest saved, the same manifest liquidated, reversed, and shown in a liquidation view, a
// 300-item manifest opened with its deadlines, a 500-line handheld file imported and the pending
// manifests of a branch listed. Reports the time of each and, as a counter, the requests sent to the database
// ("round_trips").
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...; built by
// scripts/dbbuild.sh with its seed; run as its administrator, which binds the session to ADMIN). On its first run it adds 200,000 manifests
// with 3,000,000 items (KORVELTA_BENCH_ROMANEIOS sets another number of manifests, 15 items
// each) and 300 dispatch notes of its own, and keeps them; later runs only check they are there.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "FuncaoGlobal/UGlobais.h"
#include "manifests/modelo/URomaneio.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;

namespace {

constexpr int kItensPorRomaneio = 15;
constexpr int kNotasBench = 300;
constexpr int kPrimeiraNota = 90000000;

int romaneiosVolume()
{
    const int pedido = qEnvironmentVariableIntValue("KORVELTA_BENCH_ROMANEIOS");
    return pedido > 0 ? pedido : 200000;
}

Connection& conexaoBench()
{
    static Connection conexao([] {
        korv::db::ConnectionSettings settings;
        settings.searchPath = QStringLiteral("dbo, public");
        return settings;
    }());
    if (!conexao.isOpen()) {
        conexao.open();
        // The bench runs as the database's administrator and binds its session to the demo
        // administrator, as a login would.
        conexao.execute(QStringLiteral("select dbo.vincula_identidade(1, 'ADMIN')"));
    }
    return conexao;
}

// Finished manifests of the three groups over the last year, 15 items each on dispatch-note
// numbers that repeat, and the bench's own 300 released notes.
void preencheVolume(Connection& conexao)
{
    const int romaneios = romaneiosVolume();
    conexao.setStatementTimeout(0);
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.romaneio where usuario = 'BENCH'")).toLongLong() < romaneios) {
        std::fprintf(stderr, "bench_manifests: adding %d manifests with %d items each (once)...\n", romaneios, kItensPorRomaneio);
        conexao.executeScript(QStringLiteral(
            "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, odom_inicial, "
            "  odom_final, usuario, status_transacao, tp_rol, tp_oper, id_operacao) "
            "select 1 + i % 3, 1000000 + i, 'KVT1A23', '52998224725', localtimestamp - make_interval(days => i % 365), "
            "  'E', 1000, 1100, 'BENCH', 'OK', 'R', 'C', 1 from generate_series(1, %1) i on conflict do nothing;"
            "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, "
            "  sigla_origem, remanejar, dt_emissao, realizada, codigo_ocorr, qtde, peso) "
            "select 1 + i % 3, 1000000 + i, n, 1 + (i + n) % 3, ((i * 15 + n) % 5000000 + 1)::text, 'E', 'SAO', 'N', "
            "  localtimestamp - make_interval(days => i % 365), 'S', '13', 1, 10 "
            "  from generate_series(1, %1) i cross join generate_series(1, %2) n on conflict do nothing;"
            "analyze dbo.romaneio; analyze dbo.romaneioitem;")
                                  .arg(romaneios)
                                  .arg(kItensPorRomaneio));
    }
    // One manifest in 200 of the volume is still on the road: a branch's pending list.
    conexao.executeScript(QStringLiteral(
        "update dbo.romaneio set status = 'L' where usuario = 'BENCH' and numero_seq % 200 = 0 and status <> 'L';"));
    // The bench's own manifests are numbered above the volume's.
    conexao.executeScript(QStringLiteral(
        "insert into dbo.romaneio_numero values (1, 2000000), (2, 2000000), (3, 2000000) "
        "on conflict (cod_grupoempresa) do update set ultimo_numero = greatest(dbo.romaneio_numero.ultimo_numero, 2000000);"));
    conexao.executeScript(QStringLiteral(
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, quant_tot_volume, cif_fob, "
        "  avista, data_emissao, dest_siglaaerea, dest_nome, dest_endereco, dest_cidade) "
        "select 1, %1 + i, 'SAO', 'L', 1, 'C', 'N', localtimestamp - interval '1 day', 'CNF', 'CLIENTE BENCH', 'RUA X', "
        "  'BELO HORIZONTE' from generate_series(1, %2) i on conflict do nothing;")
                              .arg(kPrimeiraNota)
                              .arg(kNotasBench));
}

// Frees the bench's notes and removes its open manifests, outside the measured time.
void limpa(Connection& conexao)
{
    conexao.executeScript(QStringLiteral(
        "delete from dbo.romaneio where numero_seq > 2000000;"
        "update dbo.nota_despacho set status = 'L', ext_sig_empresa_romaneio_distr = null, ext_cod_romaneio_distr = null, "
        "  ext_cod_romaneio_distr_item = null where cod_grupoempresa = 1 and numero_nd > %1;")
                              .arg(kPrimeiraNota));
}

std::unique_ptr<TRomaneio> novoModelo(Connection& conexao)
{
    SessaoRomaneio sessao;
    sessao.usuario = QStringLiteral("BENCHRUN");
    sessao.grupo = 1;
    sessao.sigla = QStringLiteral("SAO");
    auto romaneio = std::make_unique<TRomaneio>(&conexao, sessao);
    romaneio->Tela.pergunta = [](const QString&, const QString&) { return true; };
    return romaneio;
}

void novoRomaneio(TRomaneio& romaneio)
{
    romaneio.Incluir();
    romaneio.QryRomaneio->fieldByName(QStringLiteral("CPF_MOTORISTA")).setValue(QStringLiteral("52998224725"));
    romaneio.QryRomaneio->fieldByName(QStringLiteral("PLACA")).setValue(QStringLiteral("KVT1A23"));
    romaneio.QryRomaneio->fieldByName(QStringLiteral("ODOM_INICIAL")).setValue(1000);
    romaneio.QryRomaneio->fieldByName(QStringLiteral("USUARIO")).setValue(QStringLiteral("BENCHRUN"));
    romaneio.Operacao = QStringLiteral("1 - DISTRIBUIÇÃO URBANA");
}

// A manifest with every bench note allocated, not saved.
void alocaTodas(TRomaneio& romaneio)
{
    novoRomaneio(romaneio);
    for (int i = 1; i <= kNotasBench; ++i)
        romaneio.Localiza(TipoRemessa::NotaDespacho, QStringLiteral("SAO"), QString::number(kPrimeiraNota + i));
}

void BM_AlocaNotaDespacho(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    limpa(conexao);
    auto romaneio = novoModelo(conexao);
    double viagens = 0;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (i % 50 == 0)
            novoRomaneio(*romaneio);
        const QString numero = QString::number(kPrimeiraNota + 1 + i++ % kNotasBench);
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        romaneio->Localiza(TipoRemessa::NotaDespacho, QStringLiteral("SAO"), numero);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_AlocaNotaDespacho)->Unit(benchmark::kMillisecond);

// Times `acao` on a manifest of every bench note that `prepara` readied outside the measured time.
void medeRomaneio300(benchmark::State& state, const std::function<void(TRomaneio&)>& prepara,
                     const std::function<bool(TRomaneio&)>& acao)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    auto romaneio = novoModelo(conexao);
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        limpa(conexao);
        alocaTodas(*romaneio);
        prepara(*romaneio);
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        if (!acao(*romaneio)) {
            state.SkipWithError(romaneio->UltimaMensagem.toStdString().c_str());
            break;
        }
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    limpa(conexao);
}

void BM_Grava300Itens(benchmark::State& state)
{
    medeRomaneio300(state, [](TRomaneio&) {}, [](TRomaneio& romaneio) { return romaneio.GravaRomaneio(); });
}
BENCHMARK(BM_Grava300Itens)->Unit(benchmark::kMillisecond)->Iterations(5);

// Saved, back from the run: arrival, odometer and an occurrence on every item.
void chegada(TRomaneio& romaneio)
{
    romaneio.GravarClick();
    romaneio.QryRomaneio->edit();
    romaneio.QryRomaneio->fieldByName(QStringLiteral("DT_CHEGADA")).setValue(QDateTime::currentDateTime());
    romaneio.QryRomaneio->fieldByName(QStringLiteral("ODOM_FINAL")).setValue(1100);
    romaneio.QryRomaneio->post();
    for (int linha = 1; linha <= romaneio.QryRomaneioItem->recordCount(); ++linha) {
        romaneio.QryRomaneioItem->setRecNo(linha);
        romaneio.QryRomaneioItem->edit();
        romaneio.QryRomaneioItem->fieldByName(QStringLiteral("REALIZADA")).setValue(QStringLiteral("N"));
        romaneio.QryRomaneioItem->fieldByName(QStringLiteral("CODIGO_OCORR")).setValue(QStringLiteral("50"));
        romaneio.QryRomaneioItem->post();
    }
}

void BM_Liquida300Itens(benchmark::State& state)
{
    medeRomaneio300(state, chegada, [](TRomaneio& romaneio) { return romaneio.LiquidaRomaneio(); });
}
BENCHMARK(BM_Liquida300Itens)->Unit(benchmark::kMillisecond)->Iterations(5);

// Back from the run with every note delivered: each one is recorded by the delivery rule.
void chegadaEntregue(TRomaneio& romaneio)
{
    romaneio.GravarClick();
    const QDateTime agora = QDateTime::currentDateTime();
    romaneio.QryRomaneio->edit();
    romaneio.QryRomaneio->fieldByName(QStringLiteral("DT_CHEGADA")).setValue(agora);
    romaneio.QryRomaneio->fieldByName(QStringLiteral("ODOM_FINAL")).setValue(1100);
    romaneio.QryRomaneio->post();
    for (int linha = 1; linha <= romaneio.QryRomaneioItem->recordCount(); ++linha) {
        romaneio.QryRomaneioItem->setRecNo(linha);
        romaneio.QryRomaneioItem->edit();
        romaneio.QryRomaneioItem->fieldByName(QStringLiteral("REALIZADA")).setValue(QStringLiteral("S"));
        romaneio.QryRomaneioItem->fieldByName(QStringLiteral("DT_REALIZADA")).setValue(agora.addSecs(-60));
        romaneio.QryRomaneioItem->fieldByName(QStringLiteral("NOME_RECEBEDOR")).setValue(QStringLiteral("PORTARIA"));
        romaneio.QryRomaneioItem->post();
    }
}

void BM_Liquida300ItensEntregues(benchmark::State& state)
{
    medeRomaneio300(state, chegadaEntregue, [](TRomaneio& romaneio) { return romaneio.LiquidaRomaneio(); });
}
BENCHMARK(BM_Liquida300ItensEntregues)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Estorna300Itens(benchmark::State& state)
{
    medeRomaneio300(state, [](TRomaneio& romaneio) { romaneio.GravarClick(); },
                    [](TRomaneio& romaneio) { return romaneio.Estorna(); });
}
BENCHMARK(BM_Estorna300Itens)->Unit(benchmark::kMillisecond)->Iterations(5);

// A saved 300-item manifest shown in the liquidation tab's views, one after the other.
void BM_Vista300Itens(benchmark::State& state)
{
    const FiltroItens vistas[] = {FiltroItens::NaoConferidas, FiltroItens::Todos, FiltroItens::ComOcorrencia};
    int i = 0;
    medeRomaneio300(state, [](TRomaneio& romaneio) { romaneio.GravarClick(); },
                    [&vistas, &i](TRomaneio& romaneio) {
                        romaneio.FiltraItens(vistas[i++ % 3]);
                        return romaneio.QryRomaneioItem->isActive();
                    });
}
BENCHMARK(BM_Vista300Itens)->Unit(benchmark::kMillisecond)->Iterations(20);

// A driver's handheld file of 500 documents read into a new manifest.
void BM_ImportaArquivoRol500(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    auto romaneio = novoModelo(conexao);
    QTemporaryDir pasta;
    // Six-digit note numbers of SAO that no manifest carries.
    korv::db::Dataset livres(&conexao, QStringLiteral(
        "select n from generate_series(100001, 999999) n where not exists (select 1 from dbo.romaneioitem i "
        "where i.tipo_doc = 'E' and i.cod_grupoempresa_doc = 1 and i.num_doc = n::text and i.remanejar = 'N') limit 500"));
    livres.open();
    QByteArray texto = "KVT1A23   52998224725\r\n";
    for (int i = 1; i <= 500; ++i, livres.next()) {
        QByteArray linha(320, ' ');
        auto poe = [&linha](int coluna, const QByteArray& valor) { linha.replace(coluna - 1, valor.size(), valor); };
        poe(1, "SAO");
        poe(5, livres.field(0).asString().toLatin1());
        poe(12, "E");
        poe(95, "CLIENTE BENCH");
        poe(172, "RUA X, 10");
        poe(250, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")).toLatin1());
        poe(267, "     1");
        poe(274, "10.5");
        texto += linha + "\r\n";
    }
    romaneio->DiretorioRol = pasta.path() + QLatin1Char('/');
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile arquivo(pasta.filePath(QStringLiteral("BENCH.ROL")));
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write(texto);
        arquivo.close();
        novoRomaneio(*romaneio);
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        romaneio->ImportaArquivosROL();
        viagens = double(conexao.roundTrips() - antes);
        if (romaneio->QryRomaneioItem->recordCount() != 500) {
            state.SkipWithError("the file was not imported whole");
            break;
        }
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_ImportaArquivoRol500)->Unit(benchmark::kMillisecond);

// The pending manifests of a branch, among the volume's finished ones.
void BM_PendentesGrupo(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    auto romaneio = novoModelo(conexao);
    for (auto _ : state)
        romaneio->CarregaPendentes();
}
BENCHMARK(BM_PendentesGrupo)->Unit(benchmark::kMillisecond);

// A manifest of the volume opened with its items and their deadlines.
void BM_AbreRomaneio(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    auto romaneio = novoModelo(conexao);
    int i = 0;
    for (auto _ : state) {
        const int k = (i++ * 7919) % romaneiosVolume() + 1;
        romaneio->Abre(1 + k % 3, 1000000 + k);
    }
}
BENCHMARK(BM_AbreRomaneio)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    // The record procedures run for the demo administrator, as the database's owner runs them.
    UsuarioLogado = UsuarioLogadoCurto = QStringLiteral("ADMIN");
    GrupoEmpresaLogado = 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
