// Pick-up orders at a forwarder's volumes: the save of a new order (header, two cubage rows, a
// document, in one transaction, then the order read back), the opening of a stored order, the consolidation check of a new order, the sender's open orders
// that a dispatch note offers, what the dispatch note asks when it links an order, and the
// notice of an order mailed from the pick-up screen, the day's automatic pick-ups of 5,000 models
// (20,000 orders) generated in one call, the day's print selection, the pick-up order report's
// query over a month, and the surcharge table report of a group of 2,000 sets. Reports
// the time of each and, as a counter, the requests sent to the database ("round_trips").
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...; built by
// scripts/dbbuild.sh with its seed). On its first run it adds 1,000,000 orders of its clients
// (the dispatch bench's volumes, when that bench filled the database first, give 300,000 of
// them) and keeps them; later runs only check they are there.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "edi/UColetaNotfis.h"
#include "pickups/modelo/UArquivoGE.h"
#include "pickups/modelo/UColeta.h"
#include "pickups/tela/UInformativoColeta.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

constexpr int kOrdens = 1000000;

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

// Orders spread over every client as sender, three groups, the last 90 days and the next 10.
void preencheVolume(Connection& conexao)
{
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.coleta")).toLongLong() >= kOrdens)
        return;
    std::fprintf(stderr, "bench_pickups: adding %d pick-up orders (once)...\n", kOrdens);
    conexao.setStatementTimeout(0);
    conexao.executeScript(QStringLiteral(
        "alter table dbo.coleta disable trigger coleta_log;"
        "insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, status, pagador, "
        "  cod_cnpj_cpf_remetente, cod_cnpj_cpf_destinatario, data_hora_emissao, data_hora_para_coleta, tipo_tabela, "
        "  conteudo, embalagem, contato, observacao, local_coleta_cod_cidade, status_transacao, usuario) "
        "select 1 + i % 3, 100000 + i, 'SAO', case when i % 10 = 0 then 'E' else 'L' end, 'C', "
        "  c.cnpjs[1 + i % c.n], null, localtimestamp - make_interval(days => i % 100), "
        "  localtimestamp - make_interval(days => i % 100) + interval '10 days', 'A', 'ELETRONICOS', 'CAIXA', 'BENCH', "
        "  'BENCH', c.cidades[1 + i % c.n], 'OK', 'BENCH' "
        "  from generate_series(1, %1) i "
        "  cross join (select array_agg(codigo_cnpj_cpf order by codigo_cnpj_cpf) as cnpjs, "
        "                     array_agg(cod_cidade order by codigo_cnpj_cpf) as cidades, count(*)::integer as n "
        "                from dbo.cliente) c "
        "on conflict do nothing;"
        "alter table dbo.coleta enable trigger coleta_log;"
        "analyze dbo.coleta;")
                              .arg(kOrdens));
}

QString remetenteOcupado(Connection& conexao)
{
    return conexao
        .queryValue(QStringLiteral("select cod_cnpj_cpf_remetente from dbo.coleta group by 1 order by count(*) desc limit 1"))
        .toString();
}

template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        acao(conexao);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}

void BM_GravaColetaNova(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    const QString remetente = remetenteOcupado(conexao);
    TColeta coleta(&conexao, SessaoColeta{QStringLiteral("BENCH"), 1, QStringLiteral("SAO")});
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        coleta.Incluir();
        auto define = [&coleta](const char* campo, const QVariant& valor) {
            coleta.Qry_Coleta->fieldByName(QLatin1String(campo)).setValue(valor);
        };
        define("COD_CNPJ_CPF_REMETENTE", remetente);
        define("NOME_DESTINATARIO", "BENCH");
        define("SIG_DEST_AEREA", "GRU");
        define("VOLUME_TOTAL", 2);
        define("PESO_TOTAL", 10);
        define("VALOR", 100);
        define("CONTEUDO", "ELETRONICOS");
        define("EMBALAGEM", "CAIXA");
        define("CONTATO", "BENCH");
        define("OBSERVACAO", "BENCH");
        define("ID_MODAL", 1);
        define("AUTORIZADO_POR", "BENCH");
        define("DATA_HORA_PARA_COLETA", QDateTime::currentDateTime().addDays(1));
        for (int comprimento : {50, 60}) {
            coleta.Qry_Cubagem->append();
            coleta.Qry_Cubagem->fieldByName(QStringLiteral("COMPRIMENTO")).setValue(comprimento);
            coleta.Qry_Cubagem->fieldByName(QStringLiteral("QTDE_VOLUME")).setValue(1);
            coleta.Qry_Cubagem->post();
        }
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        coleta.Gravar(false);
        viagens = double(conexao.roundTrips() - antes);
    }
    // The save's own requests and the reading back of the saved order (BM_AbreColeta).
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_GravaColetaNova)->Unit(benchmark::kMillisecond);

// Opening a stored order as the screen does: header, rows, status, operation, places and flight.
void BM_AbreColeta(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TColeta coleta(&conexao, SessaoColeta{QStringLiteral("BENCH"), 1, QStringLiteral("SAO")});
    mede(state, [&](Connection&) {
        coleta.setChaveColeta(2, 100001);
        benchmark::DoNotOptimize(coleta.Pesquisar());
    });
}
BENCHMARK(BM_AbreColeta)->Unit(benchmark::kMillisecond);

// The notice of an open order mailed from the pick-up screen: the sender's details, the lookups
// and the order's documents read, and the body built in the default layout.
void BM_InformativoColeta(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TColeta coleta(&conexao, SessaoColeta{QStringLiteral("BENCH"), 1, QStringLiteral("SAO")});
    coleta.setChaveColeta(2, 100001);
    coleta.Pesquisar();
    const QString remetente = coleta.Qry_Coleta->fieldByName(QStringLiteral("COD_CNPJ_CPF_REMETENTE")).asString();
    mede(state, [&](Connection& c) {
        const InformativoColeta dados = LeInformativoColeta(c, *coleta.Qry_Coleta, coleta.Qry_Cubagem, remetente);
        benchmark::DoNotOptimize(CorpoInformativoColeta(dados, false));
    });
}
BENCHMARK(BM_InformativoColeta)->Unit(benchmark::kMillisecond);

void BM_ConsolidacaoDeNovaColeta(benchmark::State& state)
{
    const QString remetente = remetenteOcupado(conexaoBench());
    mede(state, [&](Connection& conexao) {
        Dataset ordens(&conexao, QStringLiteral("select * from dbo.stored_fk_coleta_consolidada(:r, null, 'C', null, null, :dt)"));
        ordens.setParamValues({remetente, QDateTime::currentDateTime().addDays(5)});
        ordens.open();
        benchmark::DoNotOptimize(ordens.recordCount());
    });
}
BENCHMARK(BM_ConsolidacaoDeNovaColeta)->Unit(benchmark::kMillisecond);

void BM_ColetasDoRemetente(benchmark::State& state)
{
    const QString remetente = remetenteOcupado(conexaoBench());
    mede(state, [&](Connection& conexao) {
        Dataset ordens(&conexao, QStringLiteral("select * from dbo.stored_pesquisa_coletas_por_remetente(:r, :dt)"));
        ordens.setParamValues({remetente, QDateTime::currentDateTime()});
        ordens.open();
        benchmark::DoNotOptimize(ordens.recordCount());
    });
}
BENCHMARK(BM_ColetasDoRemetente)->Unit(benchmark::kMillisecond);

// The questions of the dispatch note's link, in its order: the order, its unique recipient, the
// other refusals, status and manifest, notes and flight, the emergency orders of the sender.
void BM_VinculoDaNotaDespacho(benchmark::State& state)
{
    mede(state, [](Connection& conexao) {
        const QVariantList chave{1, 100003};
        Dataset coleta(&conexao, QStringLiteral("select * from dbo.stored_fk_coleta(:g, :n)"));
        coleta.setParamValues(chave);
        coleta.open();
        conexao.queryValue(QStringLiteral("select dbo.stored_coleta_destinatario_unico(:g, :c, 1, 0)"), chave);
        conexao.queryValue(QStringLiteral("select dbo.stored_verifica_coleta_nd(1, 0, :g, :c)"), chave);
        conexao.queryValue(QStringLiteral("select status from dbo.coleta where cod_grupoempresa = :g and numero_coleta = :n"), chave);
        Dataset observacao(&conexao, QStringLiteral("select * from dbo.stored_fk_coleta_observacao(:g, :n)"));
        observacao.setParamValues(chave);
        observacao.open();
        conexao.queryValue(QStringLiteral("select dbo.stored_verifica_coleta_emergencial_sem_nd_emitida(:r, :g, :n, null)"),
                           {coleta.fieldByName(QStringLiteral("COD_CNPJ_CPF_REMETENTE")).value(), 1, 100003});
    });
}
BENCHMARK(BM_VinculoDaNotaDespacho)->Unit(benchmark::kMillisecond);

}  // namespace

// A customer's NOTFIS file of 5,000 NFs for one pick-up order, ten recipients: read, stored under a
// new import id and answered one row per NF. The import is one request; the other is the read of
// the customer layout lists.
void BM_ImportaNotfisColeta(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    const QString remetente =
        conexao.queryValue(QStringLiteral("select min(codigo_cnpj_cpf) from dbo.cliente where cod_cidade is not null")).toString();
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("NOTFIS5000.txt"));
    {
        QStringList linhas{QStringLiteral("000"), QStringLiteral("310"), QStringLiteral("311") + remetente};
        const auto coluna = [](QString& linha, int inicio, const QString& texto) {
            linha = linha.leftJustified(inicio - 1 + texto.size(), QLatin1Char(' '));
            linha.replace(inicio - 1, texto.size(), texto);
        };
        for (int i = 0; i < 5000; ++i) {
            if (i % 500 == 0) {
                QString destinatario = QStringLiteral("312");
                coluna(destinatario, 4, QStringLiteral("LOJA %1").arg(i / 500));
                coluna(destinatario, 44, QStringLiteral("11222333%1").arg(i / 500, 6, 10, QLatin1Char('0')));
                linhas << destinatario;
            }
            QString nf = QStringLiteral("313");
            coluna(nf, 30, QStringLiteral("1"));
            coluna(nf, 34, QStringLiteral("%1").arg(i + 1, 7, 10, QLatin1Char('0')));
            coluna(nf, 41, QStringLiteral("15032026"));
            coluna(nf, 49, QStringLiteral("DOCUMENTOS"));
            coluna(nf, 64, QStringLiteral("CAIXA"));
            coluna(nf, 79, QStringLiteral("00002"));
            coluna(nf, 86, QStringLiteral("000000000012345"));
            coluna(nf, 101, QStringLiteral("0000500"));
            linhas << nf;
        }
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
    }
    TColetaNotfis coleta(conexao, QStringLiteral("BENCH"), 1, QStringLiteral("SAO"));
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        coleta.ImportaArquivo(caminho);
        viagens = double(conexao.roundTrips() - antes);
        if (coleta.Resultado().recordCount() != 5000)
            state.SkipWithError("the import did not answer 5,000 rows");
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_ImportaNotfisColeta)->Unit(benchmark::kMillisecond);

// A GE file of 10,000 data lines, each a pick-up order of one of the clients, uploaded and imported
// in one request (the file row, the lines, and the orders with their destination rows, marks and
// change log written for all lines at once). Every run adds 10,000 orders.
void BM_ImportaArquivoGE(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    conexao.execute(QStringLiteral("select dbo.vincula_identidade(1, 'ADMIN')"));
    const QString destino = conexao.queryValue(QStringLiteral("select min(sigla) from dbo.siglaaerea")).toString();
    Dataset clientes(&conexao, QStringLiteral("select codigo_cnpj_cpf from dbo.cliente "
                                              "where length(codigo_cnpj_cpf) in (11, 14) order by 1 limit 500"));
    clientes.open();
    QStringList remetentes;
    for (; !clientes.eof(); clientes.next())
        remetentes << clientes.field(0).asString();
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("GE10000.txt"));
    {
        const QString dia = QDate::currentDate().addDays(5).toString(QStringLiteral("dd/MM/yyyy"));
        QStringList linhas{QStringLiteral("REMETENTE;DATA;HORA;DESTINATARIO;NOME;DESTINO;VOLUMES;PESO;VALOR;CONTEUDO;"
                                          "EMBALAGEM;CONTATO;OBS")};
        for (int i = 0; i < 10000; ++i)
            linhas << QStringLiteral("%1;%2;%3:00;;LOJA %4;%5;%6;%7,5;1.234,56;PECAS;CAIXA;COMPRAS;PEDIDO %8")
                          .arg(remetentes.at(i % remetentes.size()), dia)
                          .arg(8 + i % 10, 2, 10, QLatin1Char('0'))
                          .arg(i % 50)
                          .arg(destino)
                          .arg(1 + i % 9)
                          .arg(10 + i % 300)
                          .arg(i);
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write(linhas.join(QStringLiteral("\r\n")).toUtf8());
    }
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        const int id = ImportaArquivoGE(conexao, caminho, QStringLiteral("BENCH"));
        viagens = double(conexao.roundTrips() - antes);
        state.PauseTiming();
        if (conexao.queryValue(QStringLiteral("select count(*) from dbo.arquivo_ge_resultado "
                                              "where id_arquivo = :i and numero_coleta is not null"),
                               {id})
                .toInt() != 10000)
            state.SkipWithError("the import did not make 10,000 orders");
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_ImportaArquivoGE)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 unproductive pick-ups of the stored orders (filled once): 1,000 undecided, 500 with the
// charge to decide, 1,000 inactive, the rest decided.
void preencheImprodutivas(Connection& conexao)
{
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.coleta_improdutiva")).toLongLong() >= 100000)
        return;
    std::fprintf(stderr, "bench_pickups: adding 100,000 unproductive pick-ups (once)...\n");
    conexao.setStatementTimeout(0);
    conexao.executeScript(QStringLiteral(
        "insert into dbo.coleta_improdutiva (cod_grupoempresa_coleta, numero_coleta, dh_inclusao, gerar_nova_coleta, "
        "  dh_gerar_nova_coleta, cobrar_coleta, dh_cobrar_coleta, tp_inativo, usuario_inativo, dh_inativo) "
        "select c.cod_grupoempresa, c.numero_coleta, localtimestamp - make_interval(mins => n::integer), "
        "  case when n % 100 = 0 then null else 'N' end, localtimestamp, "
        "  case when n % 100 = 0 or n % 200 = 1 then null else 'S' end, "
        "  case when n % 100 = 0 or n % 200 = 1 then null else localtimestamp end, "
        "  case when n % 100 = 50 then 1 else 0 end, case when n % 100 = 50 then 'BENCH' end, "
        "  case when n % 100 = 50 then localtimestamp end "
        "  from (select cod_grupoempresa, numero_coleta, row_number() over (order by numero_coleta) as n "
        "          from dbo.coleta where numero_coleta > 100000 limit 100000) c "
        "on conflict do nothing;"
        "analyze dbo.coleta_improdutiva;"));
}

// One list of the unproductive pick-ups screen, as it opens (no filter) or after a lookup (one
// pick-up).
void listaImprodutivas(benchmark::State& state, const QString& sql, bool filtrada)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    preencheImprodutivas(conexao);
    QVariantList chave{QVariant(), QVariant()};
    if (filtrada) {
        Dataset uma(&conexao, QStringLiteral("select cod_grupoempresa_coleta, numero_coleta from dbo.coleta_improdutiva "
                                             "where gerar_nova_coleta is null and tp_inativo = 0 limit 1"));
        uma.open();
        chave = {uma.field(0).value(), uma.field(1).value()};
    }
    Dataset lista(&conexao, sql);
    double viagens = 0;
    int linhas = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        lista.close();
        lista.setParamValues(chave);
        lista.open();
        linhas = lista.recordCount();
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["rows"] = linhas;
}

void BM_ImprodutivasGerarNovaColeta(benchmark::State& state)
{
    listaImprodutivas(state, QStringLiteral("select * from dbo.lista_coleta_improdutiva_gerar(:grupo, :coleta)"), false);
}
BENCHMARK(BM_ImprodutivasGerarNovaColeta)->Unit(benchmark::kMillisecond);

void BM_ImprodutivasGerarNovaColetaFiltrada(benchmark::State& state)
{
    listaImprodutivas(state, QStringLiteral("select * from dbo.lista_coleta_improdutiva_gerar(:grupo, :coleta)"), true);
}
BENCHMARK(BM_ImprodutivasGerarNovaColetaFiltrada)->Unit(benchmark::kMillisecond);

void BM_ImprodutivasCobrarColeta(benchmark::State& state)
{
    listaImprodutivas(state, QStringLiteral("select * from dbo.lista_coleta_improdutiva_cobrar(:grupo, :coleta)"), false);
}
BENCHMARK(BM_ImprodutivasCobrarColeta)->Unit(benchmark::kMillisecond);

void BM_ImprodutivasInativas(benchmark::State& state)
{
    listaImprodutivas(state, QStringLiteral("select * from dbo.lista_coleta_improdutiva_cobrar(:grupo, :coleta, true)"),
                      false);
}
BENCHMARK(BM_ImprodutivasInativas)->Unit(benchmark::kMillisecond);

// ---- Automatic pick-ups and the order report ------------------------------------------------

constexpr int kModelosAutomaticos = 5000;

// 5,000 automatic models of clients of their own, each with four active times on every weekday:
// a day of company group 1 generates 20,000 orders. Added once and kept.
void preencheModelosAutomaticos(Connection& conexao)
{
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.coleta_auto_modelo where contato = 'BENCH'")).toInt() >=
        kModelosAutomaticos)
        return;
    std::fprintf(stderr, "bench_pickups: adding %d automatic pick-up models (once)...\n", kModelosAutomaticos);
    conexao.setStatementTimeout(0);
    conexao.executeScript(QStringLiteral(
        "insert into dbo.cliente (codigo_cnpj_cpf, tipo_fj, nome, endereco, cod_cidade, cod_grupoempresa) "
        "select '8' || lpad(i::text, 13, '0'), 'J', 'CLIENTE AUTOMATICO ' || i, 'RUA BENCH', "
        "  (select min(codigo) from dbo.cidade where sig_siglaaerea is not null), 1 "
        "  from generate_series(1, %1) i on conflict do nothing;"
        "insert into dbo.coleta_auto_modelo (cod_cnpj_cpf, cod_grupoempresa, contato, volume_total, peso_total) "
        "select '8' || lpad(i::text, 13, '0'), 1, 'BENCH', 1, 5 from generate_series(1, %1) i on conflict do nothing;"
        "insert into dbo.coleta_auto_semana (cod_cnpj_cpf, semana_por, sequencia, ativo) "
        "select m.cod_cnpj_cpf, dbo.semana_por_coleta_auto(d), d, 'S' from dbo.coleta_auto_modelo m "
        "  cross join generate_series(0, 6) d where m.contato = 'BENCH' on conflict do nothing;"
        "insert into dbo.coleta_auto_horario (cod_cnpj_cpf, semana_por, horario, ativo, pagador) "
        "select s.cod_cnpj_cpf, s.semana_por, time '08:00' + make_interval(hours => h), 'S', 'A' "
        "  from dbo.coleta_auto_semana s join dbo.coleta_auto_modelo m using (cod_cnpj_cpf) "
        "  cross join generate_series(0, 3) h where m.contato = 'BENCH' on conflict do nothing;"
        "analyze dbo.coleta_auto_modelo; analyze dbo.coleta_auto_semana; analyze dbo.coleta_auto_horario;")
                              .arg(kModelosAutomaticos));
}

// Each iteration generates a day not generated before (the next one after the last generated).
void BM_GeracaoColetaAutomatica(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    preencheModelosAutomaticos(conexao);
    conexao.setStatementTimeout(0);
    double viagens = 0;
    int geradas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QDate dia = conexao
                              .queryValue(QStringLiteral("select coalesce(max(data), current_date + 3650) + 1 "
                                                         "from dbo.coleta_automatica_geracao where cod_grupoempresa = 1"))
                              .toDate();
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        Dataset geracao(&conexao, QStringLiteral("select quantidade from dbo.stored_incluir_coleta_automatica(1, 'SAO', :d)"));
        geracao.setParamValues({QDateTime(dia, QTime(0, 0))});
        geracao.open();
        geradas = geracao.field(0).asInteger();
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["orders"] = geradas;
}
BENCHMARK(BM_GeracaoColetaAutomatica)->Unit(benchmark::kMillisecond)->Iterations(3);

// The selection the day's print goes through, for the last day generated (all competences).
void BM_SelecaoImpressaoDia(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    const QDate dia = conexao.queryValue(QStringLiteral("select max(data) from dbo.coleta_automatica_geracao")).toDate();
    Dataset selecao(&conexao, QStringLiteral("select c.numero_coleta, c.cod_grupoempresa, c.status from dbo.coleta c "
                                             "where c.cod_grupoempresa = :grupo and c.data_hora_emissao = :emissao::timestamp "
                                             "and c.status in ('L', 'X') and (:competencia = '' or "
                                             "dbo.getagentecoleta(c.cod_grupoempresa, c.numero_coleta) = :competencia2) "
                                             "order by c.numero_coleta"));
    double viagens = 0;
    int linhas = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        selecao.close();
        selecao.setParamValues({1, QDateTime(dia, QTime(5, 0)), QString(), QString()});
        selecao.open();
        linhas = selecao.recordCount();
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["rows"] = linhas;
}
BENCHMARK(BM_SelecaoImpressaoDia)->Unit(benchmark::kMillisecond);

// The order report's query for the last 30 days of company group 1, every status.
void BM_RelatorioColetasMes(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("Rel_coleta_status")));
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString inicio = QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy"));
    const QStringList valores{inicio + " 00:00", hoje + " 23:59", "5", "1", "0", "", "0", "", "", "", "", "", "0", "0", "", "1"};
    Dataset consulta(&conexao, relatorio.definicao().consulta);
    double viagens = 0;
    int linhas = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        consulta.close();
        const auto& parametros = relatorio.definicao().parametros;
        for (korv::db::Param& p : consulta.params()) {
            const QString nome = QString(p.name).remove(QLatin1Char(':'));
            for (int i = 0; i < parametros.size(); ++i)
                if (parametros.at(i).nome == nome)
                    p.value = valores.at(i);
        }
        consulta.open();
        linhas = consulta.recordCount();
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["rows"] = linhas;
}
BENCHMARK(BM_RelatorioColetasMes)->Unit(benchmark::kMillisecond);

// A client group with 2,000 surcharge sets of 100 validity days each (200,000 rows); the report
// of all its sets on the latest day. Added once and kept.
void BM_RelatorioGeneralidade(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    conexao.setStatementTimeout(0);
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.generalidade where sig_grupocliente = 'BGN'")).toInt() == 0) {
        std::fprintf(stderr, "bench_pickups: adding 200,000 surcharge rows (once)...\n");
        conexao.executeScript(QStringLiteral(
            "insert into dbo.grupocliente (sigla, descricao) values ('BGN', 'BENCH GENERALIDADE') on conflict do nothing;"
            "insert into dbo.generalidade (sig_grupocliente, sequencia, descricao) "
            "select 'BGN', s, 'CONJUNTO ' || s from generate_series(1, 2000) s;"
            "insert into dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia, taxa_col, taxa_ent) "
            "select 'BGN', s, date '2020-01-01' + d * 7, s, d from generate_series(1, 2000) s, generate_series(0, 99) d;"
            "analyze dbo.generalidade; analyze dbo.generalidadeitem;"));
    }
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("Tarifario_Generalidade")));
    const QDate dia = conexao
                          .queryValue(QStringLiteral("select max(vigencia) from dbo.generalidadeitem where sig_grupocliente = 'BGN'"))
                          .toDate();
    Dataset consulta(&conexao, relatorio.definicao().consulta);
    double viagens = 0;
    int linhas = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        consulta.close();
        const QVariantMap valores{{QStringLiteral("grupo"), QStringLiteral("BGN")},
                                  {QStringLiteral("generalidade"), QVariant(QMetaType(QMetaType::Int))},
                                  {QStringLiteral("inicio"), dia.startOfDay()},
                                  {QStringLiteral("fim"), QDateTime(dia, QTime(23, 59, 59))}};
        for (korv::db::Param& p : consulta.params())
            p.value = valores.value(QString(p.name).remove(QLatin1Char(':')));
        consulta.open();
        linhas = consulta.recordCount();
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    state.counters["rows"] = linhas;
}
BENCHMARK(BM_RelatorioGeneralidade)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
