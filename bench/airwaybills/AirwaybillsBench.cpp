// Air waybills at a forwarder's volumes: opening a waybill of 50 dispatch notes, its freight
// calculation, adding (and removing) a note, the waybill lookup by number and by CT-e key, and
// the labels of 999 volumes, the airline minute of the waybill of 50 notes, its form's formulas
// and the print command up to the printer (labels and form handed over, not printed), the field
// checks as a field is left (the airline with its digits, the via lists), the seal, insurance,
// order and bag lists of a stored waybill on its screen and a bag added to it among 300,000 bags
// and 1,000,000 seals; the cargo list mailed to the destination agent, a requisition converted,
// a flight confirmed and the express tariff's import of 200 rows; and the desk's reports: the
// shipment advice of a day, the cargo list (TG-30) of 300 waybills and the reports of a period,
// over an airline of their own (BAV) with 500,000 waybills of a year and 2,000,000 dispatch notes,
// four on each, the older ones delivered.
// Reports the time of each and, as a counter, the requests sent to the database ("round_trips").
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...; built by
// scripts/dbbuild.sh with its seed, best after bench_dispatch filled its dispatch notes). On its
// first run it adds 500,000 waybills of the airline BCH with 2,000,000 note items (the notes of
// the database taken in turn) and keeps them; later runs only check they are there. The measured
// waybill and the note added to it are the bench's own (group 1, notes 95100001 to 95100051),
// set up again at every run, so the bench runs on any database: the demo one as well.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "airwaybills/modelo/UAWB.h"
#include "airwaybills/modelo/UAvisoEmbarque.h"
#include "airwaybills/modelo/URelacaoCargaTG30.h"
#include "airwaybills/modelo/UConfirmacaoVooAWB.h"
#include "airwaybills/modelo/URelacaoCargasAWB.h"
#include "airwaybills/modelo/UEtiquetasAWB.h"
#include "airwaybills/modelo/UFormularioAWB.h"
#include "airwaybills/modelo/UImpressaoAWB.h"
#include "airwaybills/modelo/UMinutaAWB.h"
#include "airwaybills/tela/UCadAWB.h"
#include "airwaybills/tela/UCadAWBLacre.h"
#include "airwaybills/tela/UCadAWBSeguro.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

constexpr int kAwbs = 500000;
constexpr int kItens = 2000000;
constexpr int kSacos = 300000;
constexpr int kLacres = 1000000;
// The bench's own bag, free to be added to the measured waybill.
constexpr int kSacoLivre = 95999999;
const QString kAwb50 = QStringLiteral("9000000050");
// The bench's own notes: the first 50 travel on kAwb50, the last one is free to be added.
constexpr int kPrimeiraNotaBench = 95100001;
constexpr int kNotaLivre = kPrimeiraNotaBench + 50;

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

// The airline BCH with its fees and a GRU-REC route, 500,000 waybills (the last of them with 50
// notes) and 2,000,000 items over the notes of the database.
void preencheVolume(Connection& conexao)
{
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.awb where sig_transportadora = 'BCH'")).toLongLong() >=
        kAwbs)
        return;
    std::fprintf(stderr, "bench_airwaybills: adding %d waybills and %d items (once)...\n", kAwbs, kItens);
    conexao.setStatementTimeout(0);
    conexao.executeScript(QStringLiteral(
        "insert into dbo.transportadora (sigla, nome) values ('BCH', 'BENCH AIRLINE') on conflict do nothing;"
        "insert into dbo.tarawbcia (sig_transportadora, vl_taxa_ter_destino, exced_ate_300, advalorem) "
        "  values ('BCH', 20, 0.1, 0.5) on conflict do nothing;"
        "insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia, tx_minima, tx_ate25, tx_26a50, "
        "  tx_51a300, tx_301a500, tx_501a1000, tx_acima_1000, taxa_ter_destino, taxa_combustivel, taxa_awb) "
        "  select 'BCH', 'GRU', 'REC', date '2020-01-01', 80, 6, 5, 4, 3.5, 3, 2.5, 'S', 0.5, 10 "
        "  where not exists (select 1 from dbo.tarawb where sig_transportadora = 'BCH');"
        // A database without enough notes gets its own.
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, data_emissao, quant_tot_volume, "
        "  quant_tot_pesoreal, quant_tot_pesocubado, quant_tot_pesotaxado, valor_tot_nota_fiscal, valor_tot_frete_nd) "
        "  select 1, 95000000 + i, 'L', 'C', localtimestamp, 1, 10, 0, 10, 1000, 100 from generate_series(1, 1000) i "
        "  where (select count(*) from dbo.nota_despacho) < 1000 on conflict do nothing;"
        "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, conteudo, embalagem, emissor, "
        "  status, cd_cte, qtdevolumes, peso_real, peso_taxado) "
        "  select (9000000000 + i)::text, 'BCH', 'GRU', 'REC', localtimestamp - make_interval(days => i % 365), "
        "    'PECAS', 'CAIXA', 'BENCH', 'L', lpad(i::text, 44, '3'), 1, 1, 1 "
        "  from generate_series(1, %1) i on conflict do nothing;"
        "with notas as (select cod_grupoempresa, numero_nd, row_number() over (order by cod_grupoempresa, numero_nd) - 1 as n "
        "                 from dbo.nota_despacho), "
        "     total as (select count(*) as t from notas) "
        "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
        "  select (9000000000 + 1 + (i - 1) / 4)::text, 'BCH', n.cod_grupoempresa, n.numero_nd "
        "    from generate_series(1, %2) i, total join notas n on true "
        "   where n.n = (i - 1) % total.t "
        "  on conflict do nothing;"
        "analyze dbo.awb; analyze dbo.awb_nds;")
                              .arg(kAwbs)
                              .arg(kItens));
}

// 300,000 collector bags at GRU, each on one of the waybills of BCH, and 1,000,000 seals on them;
// the bench's free bag, on no waybill.
void preencheSacosELacres(Connection& conexao)
{
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.awb_sacos_unitizador where sig_transportadora = 'BCH'"))
            .toLongLong() < kSacos) {
        std::fprintf(stderr, "bench_airwaybills: adding %d bags and %d seals (once)...\n", kSacos, kLacres);
        conexao.setStatementTimeout(0);
        conexao.executeScript(QStringLiteral(
            "insert into dbo.cad_sacos (numero_saco, flg_ativo, sig_local) "
            "  select 80000000 + i, 'A', 'GRU' from generate_series(1, %1) i on conflict do nothing;"
            "insert into dbo.awb_sacos_unitizador (sig_transportadora, awb, numero_unitizador, sig_destino, sig_retorno) "
            "  select 'BCH', (9000000000 + 1 + (i - 1) % %3)::text, 80000000 + i, 'REC', 'GRU' "
            "    from generate_series(1, %1) i on conflict do nothing;"
            "insert into dbo.lacre (serie_lacre) select 'BL' || i from generate_series(1, %2) i;"
            "insert into dbo.awb_lacre (sig_transportadora, awb, id_lacre, usuario, dt_hora) "
            "  select 'BCH', (9000000000 + 1 + (l.id_lacre % %3))::text, l.id_lacre, 'BENCH', localtimestamp "
            "    from dbo.lacre l where l.serie_lacre like 'BL%' on conflict do nothing;"
            "analyze dbo.cad_sacos; analyze dbo.awb_sacos_unitizador; analyze dbo.lacre; analyze dbo.awb_lacre;")
                                  .arg(kSacos)
                                  .arg(kLacres)
                                  .arg(kAwbs - 1));
    }
    conexao.executeScript(QStringLiteral(
        "insert into dbo.cad_sacos (numero_saco, flg_ativo, sig_local) values (%1, 'A', 'GRU') on conflict do nothing;"
        "delete from dbo.awb_sacos_unitizador where numero_unitizador = %1;"
        "delete from dbo.awb_sacos s where s.numero_saco = %1;")
                              .arg(kSacoLivre));
}

// The measured waybill with its 50 notes and the free note, as a clerk finds them: the notes on
// the waybill on it ("A"), the free one released ("L") and on no waybill.
void preparaNotasBench(Connection& conexao)
{
    conexao.executeScript(QStringLiteral(
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, data_emissao, quant_tot_volume, "
        "  quant_tot_pesoreal, quant_tot_pesocubado, quant_tot_pesotaxado, valor_tot_nota_fiscal, valor_tot_frete_nd) "
        "  select 1, %1 + i, 'L', 'C', localtimestamp, 1, 10, 0, 10, 1000, 100 from generate_series(0, 50) i "
        "  on conflict do nothing;"
        "delete from dbo.awb_nds where cod_grupoempresa = 1 and numero_nd between %1 and %2;"
        "delete from dbo.awb_nds where sig_transportadora = 'BCH' and sig_awb = '%3';"
        "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
        "  select '%3', 'BCH', 1, %1 + i from generate_series(0, 49) i;"
        "update dbo.nota_despacho set status = case when numero_nd = %2 then 'L' else 'A' end, "
        "  ext_cod_awb = case when numero_nd = %2 then null else '%3' end, "
        "  ext_sigtransportadora_awb = case when numero_nd = %2 then null else 'BCH' end "
        " where cod_grupoempresa = 1 and numero_nd between %1 and %2;")
                              .arg(kPrimeiraNotaBench)
                              .arg(kNotaLivre)
                              .arg(kAwb50));
}

template <class Acao>
void mede(benchmark::State& state, Acao acao)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    preparaNotasBench(conexao);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        acao(conexao);
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}

SessaoAWB sessao()
{
    return SessaoAWB{QStringLiteral("BENCH"), 1, QStringLiteral("11222333000181")};
}

void BM_AbreAWBDe50NDs(benchmark::State& state)
{
    mede(state, [](Connection& conexao) {
        TAWB awb(&conexao, sessao());
        awb.abreAWB(QStringLiteral("BCH"), kAwb50, false);
        benchmark::DoNotOptimize(awb.Qry_View_CADNDAWB->recordCount());
    });
}
BENCHMARK(BM_AbreAWBDe50NDs)->Unit(benchmark::kMillisecond);

void BM_CalculaAWBDe50NDs(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    preparaNotasBench(conexao);
    TAWB awb(&conexao, sessao());
    awb.abreAWB(QStringLiteral("BCH"), kAwb50, false);
    awb.RecalcularAWB = true;
    awb.Alterar();
    mede(state, [&](Connection&) {
        awb.Calcular();
        benchmark::DoNotOptimize(awb.TotalAWB);
    });
    awb.Cancelar();
}
BENCHMARK(BM_CalculaAWBDe50NDs)->Unit(benchmark::kMillisecond);

// One note added to a waybill of 50 (its checks, the item procedure, the lists and totals
// again); removed again outside the measure.
void BM_IncluiNDNoAWB(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    preparaNotasBench(conexao);
    TAWB awb(&conexao, sessao());
    awb.Tela.mensagem = [&state](const QString& texto, int icone) {
        if (icone == IconeAWBErro)
            state.SkipWithError(qPrintable(texto));
    };
    awb.abreAWB(QStringLiteral("BCH"), kAwb50, false);
    mede(state, [&](Connection& c) {
        awb.IncluiItem();
        awb.Qry_AwbNds->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(1);
        awb.Qry_AwbNds->fieldByName(QStringLiteral("NUMERO_ND")).setValue(kNotaLivre);
        if (!awb.SaidaNDItem() || !awb.GravaItem()) {
            state.SkipWithError(qPrintable(QStringLiteral("a ND não entrou no AWB: ") + awb.UltimaMensagem));
            return;
        }
        state.PauseTiming();
        c.execute(QStringLiteral("select retornanumeronid from dbo.stored_iae_awb_nds('E', :a, 'BCH', :n, 1)"),
                  {kAwb50, kNotaLivre});
        state.ResumeTiming();
    });
    if (awb.Qry_View_CADNDAWB->recordCount() != 51)
        state.SkipWithError("a lista do AWB não mostra a ND incluída");
}
BENCHMARK(BM_IncluiNDNoAWB)->Unit(benchmark::kMillisecond);

void BM_PesquisaAWB(benchmark::State& state)
{
    const int caso = int(state.range(0));
    mede(state, [caso](Connection& conexao) {
        static const QString filtros[] = {QStringLiteral("dbo.normaliza(awb) = dbo.normaliza(:v)"), QStringLiteral("cd_cte = :v"),
                                          QStringLiteral("dbo.normaliza(awb) like dbo.normaliza(:v)")};
        static const QString valores[] = {QStringLiteral("9000123456"), QString(44 - 6, QLatin1Char('3')) + "123456",
                                          QStringLiteral("%9000123%")};
        Dataset achados(&conexao, QStringLiteral("select * from dbo.view_pesquisaawb where ") + filtros[caso]);
        achados.setParamValues({valores[caso]});
        achados.open();
        benchmark::DoNotOptimize(achados.recordCount());
    });
}
BENCHMARK(BM_PesquisaAWB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The field checks as the clerk leaves a field of the waybill being typed: the airline with the
// digits of the number (0), the via lists of the origin and of the destination (1).
void BM_ChecagensDeCampo(benchmark::State& state)
{
    const int caso = int(state.range(0));
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TAWB awb(&conexao, sessao());
    awb.Incluir();
    awb.Qry_Awb->fieldByName(QStringLiteral("AWB")).setValue(QStringLiteral("9100000001"));
    awb.Qry_Awb->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setValue(QStringLiteral("BCH"));
    mede(state, [&](Connection& c) {
        if (caso == 0) {
            benchmark::DoNotOptimize(awb.ValidaTransportadora());
            return;
        }
        for (const char* sql : {"select via from dbo.getviaorigem(:sig, :transp)", "select via from dbo.getviadestino(:sig, :transp)"}) {
            Dataset vias(&c, QLatin1String(sql));
            vias.setParamValues({QStringLiteral("GRU"), QStringLiteral("BCH")});
            vias.open();
            benchmark::DoNotOptimize(vias.recordCount());
        }
    });
    awb.Cancelar();
}
BENCHMARK(BM_ChecagensDeCampo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The measured waybill of the lists, 9000000002: two seals, one bag (the volume's), an order and
// an insurance policy of the bench's own.
const QString kAwbListas = QStringLiteral("9000000002");

void preparaListasBench(Connection& conexao)
{
    conexao.executeScript(QStringLiteral(
        "insert into dbo.seguradora (ds_seguradora) select 'SEGURADORA BENCH' "
        "  where not exists (select 1 from dbo.seguradora where ds_seguradora = 'SEGURADORA BENCH');"
        "insert into dbo.seguradora_apolice (id_seguradora, apolice) select id_seguradora, 'AP-BENCH' "
        "  from dbo.seguradora where ds_seguradora = 'SEGURADORA BENCH' "
        "   and not exists (select 1 from dbo.seguradora_apolice where apolice = 'AP-BENCH');"
        "insert into dbo.awb_seguro (sig_transportadora, awb, id_seguradora, id_apolice) "
        "  select 'BCH', '%1', id_seguradora, id_apolice from dbo.seguradora_apolice where apolice = 'AP-BENCH' "
        "  on conflict do nothing;"
        "insert into dbo.awb_pedido (sig_transportadora, awb, sig_grupo, cd_prefixo, cd_pedido, ds_usuainclusao) "
        "  select 'BCH', '%1', min(sigla), 'DTR', '4004', 'BENCH' from dbo.grupocliente having count(*) > 0 "
        "  on conflict do nothing;")
                              .arg(kAwbListas));
}

// The four lists of a stored waybill on "Sacos / Lacres" and "Pedidos" (seals, insurance, orders
// and bags), as the screen reads them again when it shows another waybill.
void BM_ListasDoAWB(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    preencheSacosELacres(conexao);
    preparaListasBench(conexao);
    ConexaoModuloBench();  // the data module first: the screen opens on its connection
    TFCadAWB tela;
    tela.abreAWB(QStringLiteral("BCH"), kAwbListas, false);
    MedeViagens(state, ConexaoModuloBench(), [&](benchmark::State&) {
        tela.CarregaListasAWB();
        benchmark::DoNotOptimize(tela.FCadAWBLacre->qryLacres->recordCount());
    });
    const int linhas = tela.FCadAWBLacre->qryLacres->recordCount() + tela.FCadAWBSeguro->Qry->recordCount() +
                       tela.Documento().qryAwbPedido->recordCount() +
                       tela.Documento().Qry_View_CADAWB_SacosUnitizador->recordCount();
    state.counters["linhas"] = linhas;
    if (tela.FCadAWBSeguro->Qry->recordCount() != 1 || tela.FCadAWBLacre->qryLacres->isEmpty())
        state.SkipWithError("the measured waybill has not its seals and insurance");
}
BENCHMARK(BM_ListasDoAWB)->Unit(benchmark::kMillisecond);

// A bag added to a waybill (the check and the link under the bag's lock, the lists again);
// removed again outside the measure.
void BM_IncluiSacoNoAWB(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    preparaNotasBench(conexao);
    preencheSacosELacres(conexao);
    TAWB awb(&conexao, sessao());
    awb.Tela.mensagem = [&state](const QString& texto, int) { state.SkipWithError(qPrintable(texto)); };
    awb.abreAWB(QStringLiteral("BCH"), kAwb50, false);
    mede(state, [&](Connection& c) {
        if (!awb.IniciaSaco() || !awb.IncluiSaco(QString::number(kSacoLivre)))
            return;
        state.PauseTiming();
        c.queryValue(QStringLiteral("select retornaawb from dbo.stored_iae_awb_sacos_unitizador('E', :a, 'BCH', :n, 'GRU', 'REC')"),
                     {kAwb50, kSacoLivre});
        state.ResumeTiming();
    });
}
BENCHMARK(BM_IncluiSacoNoAWB)->Unit(benchmark::kMillisecond);

// Eight invoices on each of the 50 notes of the measured waybill (400 on its minute).
void preparaNotasFiscais(Connection& conexao)
{
    conexao.executeScript(QStringLiteral(
        "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, "
        "  valor_notafiscal) select 1, %1 + i, s, (100000 + i * 10 + s)::text, 100 from generate_series(0, 49) i, "
        "  generate_series(1, 8) s on conflict do nothing;"
        "update dbo.transportadora set nome_formulario_awb = 'AWB_PADRAO.rpt' where sigla = 'BCH';")
                              .arg(kPrimeiraNotaBench));
}

QString modeloMinuta(const char* nome)
{
    return QStringLiteral(KORVELTA_SOURCE_DIR "/webapp/modelos/SisRel45/") + QLatin1String(nome);
}

// The general layout (its invoice grid grows to 58 blocks) and the GOL layout (a list cell read
// and written 400 times), from the download to the saved workbook.
void BM_MinutaAWB400NFs(benchmark::State& state)
{
    QTemporaryDir pasta;
    const char* modelo = state.range(0) == 0 ? "MINUTA_AWB.xlsx" : "MINUTAGOL.xlsx";
    AmbienteMinutaAWB ambiente;
    ambiente.pasta = pasta.path();
    ambiente.baixaModelo = [modelo](const QString&, const QString& destino, QString&) {
        QFile::remove(destino);
        return QFile::copy(modeloMinuta(modelo), destino);
    };
    ambiente.mensagemErro = [](const QString& texto) { std::fprintf(stderr, "%s\n", qPrintable(texto)); };
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    preparaNotasBench(conexao);
    preparaNotasFiscais(conexao);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        benchmark::DoNotOptimize(PreencheMinutaExcel(conexao, ambiente, QLatin1String(modelo), QStringLiteral("BCH"), kAwb50));
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_MinutaAWB400NFs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The form's formulas of the standard form and of the TAM requisition form.
void BM_FormulasFormularioAWB(benchmark::State& state)
{
    EntradaFormularioAWB e;
    e.transportadora = QStringLiteral("BCH");
    e.awb = kAwb50;
    e.destino = QStringLiteral("REC");
    e.frap = QStringLiteral("N");
    e.cnpjExpedidor = QStringLiteral("11222333000181");
    e.grupo = 1;
    e.requisicaoTAM = state.range(0) == 1;
    mede(state, [&](Connection& conexao) { benchmark::DoNotOptimize(FormulasFormularioAWB(conexao, e).size()); });
}
BENCHMARK(BM_FormulasFormularioAWB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The clerk's print of the waybill of 50 notes: its 50 labels and the standard form, up to the
// label port and the report engine (both handed over, nothing printed).
void BM_ComandoImpressaoAWB(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    preparaNotasBench(conexao);
    preparaNotasFiscais(conexao);
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conexao.execute(QStringLiteral("update dbo.awb set status = 'L', qtdevolumes = 50 where sig_transportadora = 'BCH' and awb = :a"),
                        {kAwb50});
        TAWB awb(&conexao, sessao());
        awb.Tela.pergunta = [](const QString&) { return true; };
        awb.abreAWB(QStringLiteral("BCH"), kAwb50, false);
        TImpressaoAWB impressao(awb);
        impressao.Painel.selecao = false;
        impressao.Painel.linguagem = LinguagemEtiquetaAWB::ZPL;
        impressao.Tela.escrevePorta = [](const QString&, const QByteArray& bytes) {
            benchmark::DoNotOptimize(bytes.size());
            ResultadoImpressao r;
            r.ok = true;
            return r;
        };
        impressao.Tela.baixaRelatorio = [](const QString&) { return true; };
        impressao.Tela.imprimeRelatorio = [](const PedidoRelatorioAWB& p) { benchmark::DoNotOptimize(p.formulas.size()); };
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        benchmark::DoNotOptimize(impressao.Imprimir1Click());
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_ComandoImpressaoAWB)->Unit(benchmark::kMillisecond);

// The labels of a waybill of 999 volumes, in both printer languages (no database).
void BM_EtiquetasAWB999Volumes(benchmark::State& state)
{
    DadosEtiquetaAWB dados;
    dados.awb = QStringLiteral("95712345678");
    dados.transportadora = QStringLiteral("TAM");
    dados.destino = QStringLiteral("REC");
    dados.via = QStringLiteral("GRU");
    dados.volumes = QStringLiteral("999");
    dados.pesoReal = korv::db::Currency::fromWhole(4321);
    dados.pesoTaxado = korv::db::Currency::fromWhole(5000);
    dados.agora = QDateTime::currentDateTime();
    for (auto _ : state) {
        const QByteArray bytes = state.range(0) == 0 ? EtiquetasAWBDPL(dados, 1, 999) : EtiquetasAWBZPL(dados, 1, 999);
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_EtiquetasAWB999Volumes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The cargo list of the waybill of 50 notes mailed to its destination agent: the page's rows
// (the list the web application renders), the emergency mark of the subject, the agents'
// addresses by competence, the screen's copy list and the mail queued with the page attached.
// The HTTP hop to the web application is not part of it.
void BM_RelacaoCargasAWBDe50NDs(benchmark::State& state)
{
    Connection& conexao = ConexaoLogadaBench();
    preencheVolume(conexaoBench());
    preparaNotasBench(conexaoBench());
    conexao.executeScript(QStringLiteral(
        "insert into dbo.agente (sigla, nome, mail) values ('RBC', 'AGENTE BENCH RECIFE', 'recife@bench.test') "
        "  on conflict do nothing;"
        "update dbo.siglaaerea set sig_competencia = 'RBC' where sigla = 'REC';"));
    QTemporaryDir pasta;
    const QString pagina = pasta.filePath(QStringLiteral("AwbMail.html"));
    QFile arquivo(pagina);
    arquivo.open(QIODevice::WriteOnly);
    arquivo.write(QByteArray(12000, 'x'));
    arquivo.close();
    TAWB awb(&conexao, sessao());
    awb.abreAWB(QStringLiteral("BCH"), kAwb50, false);
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        Dataset notas(&conexao, QStringLiteral("select * from dbo.stored_relatorio_cargas(null, null, null, :a, :t, false, null)"));
        notas.setParamValues({kAwb50, QStringLiteral("BCH")});
        notas.open();
        if (notas.recordCount() != 50)
            state.SkipWithError("a lista de cargas não tem as 50 notas");
        if (!EnviaEmailAgenteDestino(awb, QStringLiteral("REC"), pagina))
            state.SkipWithError("o e-mail não foi enfileirado");
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    conexao.execute(QStringLiteral("delete from dbo.tblsmtpmail where subject like 'BCH-%'"));
}
BENCHMARK(BM_RelacaoCargasAWBDe50NDs)->Unit(benchmark::kMillisecond);

// A requisition of 50 notes (with two seals and a bag) converted into its waybill among the
// 500,000 waybills and 2,000,000 items: the database call alone (set up again outside the measure).
void BM_ConverteRequisicaoDe50NDs(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    preparaNotasBench(conexao);
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conexao.executeScript(QStringLiteral(
            "delete from dbo.awb where sig_transportadora = 'BCH' and awb in ('R9000050', '9200000050');"
            "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, tp_awb, qtdevolumes, peso_real, peso_taxado) "
            "  values ('R9000050', 'BCH', 'GRU', 'REC', 'R', 50, 500, 500);"
            "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
            "  select 'R9000050', 'BCH', 1, %1 + i from generate_series(0, 49) i;"
            "insert into dbo.awb_confirmacao_voo (awb, sig_transportadora, voo) values ('R9000050', 'BCH', '1');")
                                  .arg(kPrimeiraNotaBench));
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        const QString recusa = conexao.queryValue(QStringLiteral("select ret_msg from dbo.stored_converte_requisicao_awb("
                                                                 "'BCH', 'R9000050', '9200000050')")).toString();
        viagens = double(conexao.roundTrips() - antes);
        if (!recusa.isEmpty())
            state.SkipWithError(qPrintable(recusa));
    }
    state.counters["round_trips"] = viagens;
    conexao.executeScript(QStringLiteral("delete from dbo.awb where sig_transportadora = 'BCH' and awb = '9200000050';"));
    preparaNotasBench(conexao);
}
BENCHMARK(BM_ConverteRequisicaoDe50NDs)->Unit(benchmark::kMillisecond);

// The airline's flight recorded on the waybill of 50 notes, with its confirmation row.
void BM_ConfirmacaoVooAWB(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    preencheVolume(conexao);
    TConfirmacaoVooAWB voo(&conexao);
    voo.mensagem = [&state](const QString& texto, int icone) {
        if (icone != 64)
            state.SkipWithError(qPrintable(texto));
    };
    const DadosVooAWB dados{QStringLiteral("50"), QStringLiteral("3301"), QStringLiteral("BSB"), QStringLiteral("20/12/2026 10:30"),
                            QStringLiteral("20/12/2026 13:05"), QStringLiteral("CONEXAO EM BSB"), QStringLiteral("REC")};
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = conexao.roundTrips();
        benchmark::DoNotOptimize(voo.Grava(kAwb50, QStringLiteral("BCH"), dados));
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    conexao.execute(QStringLiteral("delete from dbo.awb_confirmacao_voo where sig_transportadora = 'BCH' and awb = :a"), {kAwb50});
}
BENCHMARK(BM_ConfirmacaoVooAWB)->Unit(benchmark::kMillisecond);

// The express AWB tariff's import of a sheet of 200 airlines' rows, from the staged rows on (the
// sheet's reading is the shared import's): checked, then replaced in one call.
void BM_ImportaTarifaExpressa200Linhas(benchmark::State& state)
{
    Connection& conexao = conexaoBench();
    conexao.executeScript(QStringLiteral(
        "insert into dbo.transportadora (sigla, nome) select 'Z' || upper(lpad(to_hex(i), 2, '0')), 'CIA BENCH ' || i "
        "  from generate_series(0, 199) i on conflict do nothing;"
        "create temp table if not exists auxtarawbexpressatam as select * from dbo.tarawbexpressa where false;"));
    double viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conexao.executeScript(QStringLiteral(
            "truncate table auxtarawbexpressatam;"
            "insert into auxtarawbexpressatam (sig_transportadora, tx_atemeio, tx_ate1, tx_ate15meio, tx_maior30) "
            "  select 'Z' || upper(lpad(to_hex(i), 2, '0')), 10 + i, 11 + i, 30 + i, 90 + i from generate_series(0, 199) i;"));
        state.ResumeTiming();
        const quint64 antes = conexao.roundTrips();
        conexao.execute(QStringLiteral("select dbo.stored_importa_tarawbexpressatam()"));
        viagens = double(conexao.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    conexao.executeScript(QStringLiteral("delete from dbo.tarawbexpressa where sig_transportadora like 'Z%';"));
}
BENCHMARK(BM_ImportaTarifaExpressa200Linhas)->Unit(benchmark::kMillisecond);

// The reports' own volume, made once: the airline BAV with 500,000 waybills over the last year
// (about 1,370 a day, from GRU or VCP to six airports, one in twenty picked up at the airport),
// their 2,000,000 notes of group 1 (numbers 60,000,001 on), delivered unless issued in the last
// three days, and 5,000 recent notes still without a waybill.
constexpr int kAwbsRelatorio = 500000;
constexpr int kNotasRelatorio = 2000000;

void preencheRelatorios(Connection& conexao)
{
    if (conexao.queryValue(QStringLiteral("select count(*) from dbo.awb where sig_transportadora = 'BAV'")).toLongLong() >=
        kAwbsRelatorio)
        return;
    std::fprintf(stderr, "bench_airwaybills: adding %d report waybills and %d notes (once)...\n", kAwbsRelatorio,
                 kNotasRelatorio);
    conexao.setStatementTimeout(0);
    conexao.executeScript(QStringLiteral(
        "insert into dbo.transportadora (sigla, nome) values ('BAV', 'BENCH AVISO') on conflict do nothing;"
        "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, status, qtdevolumes, peso_real,"
        "  peso_taxado, total_awb, imprimir, nome_cliente, qtde_nds) "
        "  select (7000000000 + i)::text, 'BAV', (array['GRU', 'VCP'])[1 + i % 2],"
        "    (array['REC', 'SSA', 'POA', 'CWB', 'FOR', 'BSB'])[1 + i % 6],"
        "    localtimestamp(0) - make_interval(mins => (i::bigint * 525600 / %1)::integer), 'L', 4, 40, 40, 400,"
        "    case when i % 20 = 0 then 'N' else 'S' end, 'CLIENTE ' || i % 1000, 4"
        "  from generate_series(1, %1) i on conflict do nothing;"
        // Analysed as they grow, so the key checks of the items find the waybill and the note by key.
        "analyze dbo.awb;"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, data_emissao, quant_tot_volume,"
        "  quant_tot_pesoreal, quant_tot_pesocubado, quant_tot_pesotaxado, valor_tot_nota_fiscal, valor_tot_frete_nd,"
        "  rem_nome, dest_nome, rem_siglaaerea, dest_siglaaerea, tipo_nd_ctrc, ext_cod_awb, ext_data_entrega_realizada) "
        "  select 1, 60000000 + n, case when a.data_awb < localtimestamp - interval '3 days' then 'E' else 'A' end, 'C',"
        "    a.data_awb - interval '2 hours', 1, 10, 0, 10, 1000, 120, 'REM ' || n % 5000, 'DEST ' || n % 7000,"
        "    a.sig_origem, a.sig_destino, 'N', a.awb,"
        "    case when a.data_awb < localtimestamp - interval '3 days' then a.data_awb + interval '1 day' end"
        "  from generate_series(1, %2) n"
        "  join dbo.awb a on a.sig_transportadora = 'BAV' and a.awb = (7000000000 + 1 + (n - 1) / 4)::text"
        "  on conflict do nothing;"
        "analyze dbo.nota_despacho;"
        "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
        "  select (7000000000 + 1 + (n - 1) / 4)::text, 'BAV', 1, 60000000 + n from generate_series(1, %2) n"
        "  on conflict do nothing;"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, data_emissao, quant_tot_volume,"
        "  quant_tot_pesoreal, quant_tot_pesocubado, quant_tot_pesotaxado, valor_tot_nota_fiscal, valor_tot_frete_nd,"
        "  rem_nome, dest_nome, rem_siglaaerea, dest_siglaaerea, tipo_nd_ctrc) "
        "  select 1, 62000000 + n, 'L', 'C', localtimestamp(0) - make_interval(mins => n * 7), 1, 10, 0, 10, 1000, 120,"
        "    'REM ' || n, 'DEST ' || n, 'GRU', (array['REC', 'GRU', 'POA'])[1 + n % 3], 'N'"
        "  from generate_series(1, 5000) n on conflict do nothing;"
        "analyze dbo.awb; analyze dbo.awb_nds; analyze dbo.nota_despacho;")
                              .arg(kAwbsRelatorio)
                              .arg(kNotasRelatorio));
}

Connection& conexaoRelatorios()
{
    Connection& conexao = conexaoBench();
    preencheRelatorios(conexao);
    return conexao;
}

// Yesterday's advice, as the clerk asks for it: every section, of every destination (0) or of
// one (1); the sections assembled, the report's pages laid out and the request's rows dropped.
void BM_AvisoEmbarqueDoDia(benchmark::State& state)
{
    Connection& conexao = conexaoRelatorios();
    const FiltroAvisoEmbarque filtro{.dia = QDate::currentDate().addDays(-1),
                                     .destino = state.range(0) ? QStringLiteral("REC") : QString(),
                                     .empresa = QStringLiteral("SAO")};
    int paginas = 0;
    MedeViagens(state, conexao, [&](benchmark::State&) {
        const int pedido = PreparaAvisoEmbarque(conexao, filtro);
        korv::report::Relatorio relatorio = MontaPedidoRelatorio(RelatorioAvisoEmbarque(filtro, pedido));
        paginas = relatorio.prepara(conexao);
        DescartaAvisoEmbarque(conexao, pedido);
    });
    state.counters["pages"] = paginas;
}
BENCHMARK(BM_AvisoEmbarqueDoDia)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The cargo list of 300 gathered waybills of the airline, laid out for the printer.
void BM_RelacaoCargaTG30De300AWBs(benchmark::State& state)
{
    Connection& conexao = conexaoRelatorios();
    TListaRelacaoCarga lista;
    for (int i = 0; i < 300; ++i)
        lista.adiciona(QString::number(7000000000LL + 1 + i * 97));
    const FiltroRelacaoCarga filtro{.transportadora = QStringLiteral("BAV")};
    int paginas = 0;
    MedeViagens(state, conexao, [&](benchmark::State&) {
        korv::report::Relatorio relatorio = MontaPedidoRelatorio(lista.relatorio(filtro, false, QStringLiteral("BENCH")));
        paginas = relatorio.prepara(conexao);
    });
    ConfereBench(state, paginas > 1, "the cargo list printed no waybill");
    state.counters["pages"] = paginas;
}
BENCHMARK(BM_RelacaoCargaTG30De300AWBs)->Unit(benchmark::kMillisecond);

// The reports of yesterday from GRU: waybills by period (0), profitability by waybill (1), the
// houses of the day (2).
void BM_RelatorioDoPeriodo(benchmark::State& state)
{
    Connection& conexao = conexaoRelatorios();
    const QDate ontem = QDate::currentDate().addDays(-1);
    const QString dia = ontem.toString(QStringLiteral("dd/MM/yyyy"));
    const PedidoRelatorio pedidos[] = {
        {.relatorio = QStringLiteral("Awb_Periodo_Proc"),
         .parametros = {{QStringLiteral("data_inicial"), dia}, {QStringLiteral("data_final"), dia},
                        {QStringLiteral("origem"), QStringLiteral("GRU")}, {QStringLiteral("destino"), QString()}}},
        {.relatorio = QStringLiteral("RPO"),
         .parametros = {{QStringLiteral("dt_ini"), ontem}, {QStringLiteral("dt_fim"), ontem.addDays(1)},
                        {QStringLiteral("origem"), QStringLiteral("GRU")}, {QStringLiteral("transp"), QStringLiteral("BAV")},
                        {QStringLiteral("modal"), QString()}},
         .formulas = {QStringLiteral("DATA1=") + dia, QStringLiteral("DATA2=") + dia}},
        {.relatorio = QStringLiteral("House_Periodo"),
         .parametros = {{QStringLiteral("data1"), ontem}, {QStringLiteral("data2"), ontem}},
         .formulas = {QStringLiteral("DATA1=") + dia, QStringLiteral("DATA2=") + dia}},
    };
    const PedidoRelatorio& pedido = pedidos[state.range(0)];
    int paginas = 0;
    MedeViagens(state, conexao, [&](benchmark::State&) {
        korv::report::Relatorio relatorio = MontaPedidoRelatorio(pedido);
        paginas = relatorio.prepara(conexao);
    });
    state.counters["pages"] = paginas;
}
BENCHMARK(BM_RelatorioDoPeriodo)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
