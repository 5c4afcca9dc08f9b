// Occurrence records at a large forwarder's volumes: a resolved AWB occurrence saved and
// propagated to the AWB's 200 notes (one request for the whole save), an occurrence record
// opened with its remarks, cargo history and NFs, and a customer's delivery follow-up. Reports the time and, as a counter, the
// requests sent to the database ("round_trips").
// Runs on the Korvelta database the libpq environment names, after bench_dispatch filled it with
// its 2,000,000 notes; on its first run it adds 500,000 occurrence records (with two remarks and a
// cargo-history row each), an AWB carrying 200 of their notes and one carrying 200 notes without a
// record, and keeps them. The saves run inside a transaction that is rolled back: the database
// keeps what it had.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/db/Connection.h"
#include "platform/report/Relatorio.h"
#include "tracking/URegistroOcorrencia.h"

using korv::db::Connection;

namespace {

// An AWB of 200 notes that have no occurrence record (those after the first 500,000).
const char* const kAwbSemRegistros = R"sql(
insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb) values ('99900012', 'CAN', 'GRU', 'CNF', localtimestamp);
insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd)
  select '99900012', 'CAN', cod_grupoempresa, numero_nd from dbo.nota_despacho
   order by cod_grupoempresa, numero_nd offset 600000 limit 200;
)sql";

const char* const kVolume = R"sql(
insert into dbo.romaneio_numero (cod_grupoempresa, ultimo_numero) values (1, 6000000), (2, 6000000), (3, 6000000)
  on conflict (cod_grupoempresa) do update set ultimo_numero = greatest(dbo.romaneio_numero.ultimo_numero, 6000000);
create temp table bench_nds as
  select cod_grupoempresa, numero_nd, row_number() over (order by cod_grupoempresa, numero_nd) as rn
    from dbo.nota_despacho limit 500000;
insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status, emissao, usuario, status_transacao, paga)
  select 1 + rn % 3, 5000000 + rn, 'O', (array['X', 'E', 'U', 'S'])[1 + rn % 4], localtimestamp - make_interval(hours => rn::int),
         'BENCH', 'OK', 'S' from bench_nds;
insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, codigo_ocorr,
                              anotacoes, sac)
  select 1 + rn % 3, 5000000 + rn, 1, cod_grupoempresa, numero_nd::varchar, 'E', '13', 'Origem/Destino GRU/CNF',
         case when rn % 4 = 1 then 'E' end from bench_nds;
insert into dbo.historico_ocorrencia (cod_grupoempresa, numero_seq, seq, usuario, texto, cod_ocorrencia)
  select 1 + rn % 3, 5000000 + rn, s, 'BENCH', 'Observação ' || s, '13' from bench_nds, generate_series(1, 2) s;
insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, cod_ocorrencia, numero_doc, cod_grp_rol, numero_rol, codigo_ocorr)
  select 'E', cod_grupoempresa, numero_nd, 27, (5000000 + rn)::varchar, 1 + rn % 3, 5000000 + rn, '13' from bench_nds;
insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb) values ('99900011', 'CAN', 'GRU', 'CNF', localtimestamp);
insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd)
  select '99900011', 'CAN', cod_grupoempresa, numero_nd from bench_nds where rn > 1000 and rn <= 1200;
drop table bench_nds;
analyze dbo.romaneio; analyze dbo.romaneioitem; analyze dbo.historico_ocorrencia; analyze dbo.historico_carga;
)sql";

Connection& conexaoBench()
{
    static TFDMDataBase* modulo = [] {
        ConfigConexao config;
        config.catalogo = QString::fromLocal8Bit(qgetenv("PGDATABASE"));
        auto* dm = new TFDMDataBase(config);
        dm->ADODatabase->setStatementTimeout(0);
        if (!dm->ADODatabase->queryValue(QStringLiteral("select count(*) >= 2000000 from dbo.nota_despacho")).toBool())
            throw std::runtime_error("run bench_dispatch first: it fills the database with its 2,000,000 notes");
        if (!dm->ADODatabase->queryValue(QStringLiteral("select exists (select 1 from dbo.awb where awb = '99900011')")).toBool()) {
            std::fprintf(stderr, "adding 500,000 occurrence records (once)...");
            QElapsedTimer relogio;
            relogio.start();
            dm->ADODatabase->begin();
            dm->ADODatabase->executeScript(QString::fromUtf8(kVolume));
            dm->ADODatabase->commit();
            std::fprintf(stderr, " %.0f s\n", relogio.elapsed() / 1000.0);
        }
        if (!dm->ADODatabase->queryValue(QStringLiteral("select exists (select 1 from dbo.awb where awb = '99900012')")).toBool()) {
            dm->ADODatabase->begin();
            dm->ADODatabase->executeScript(QString::fromUtf8(kAwbSemRegistros));
            dm->ADODatabase->commit();
        }
        return dm;
    }();
    return *modulo->ADODatabase;
}

// A resolved occurrence of AWB `awb` saved for the first time: the AWB's record and one per note.
void propagaAwb200(benchmark::State& state, const char* awb)
{
    Connection& c = conexaoBench();
    const QString item = QStringLiteral(
        R"({"tipo_doc":"A","num_doc":"%1","cod_grupoempresa_doc":1,"doc_inf":"CAN%1","codigo_ocorr":"13"})")
                             .arg(QLatin1String(awb));
    double viagens = 0;
    int nds = 0;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            c.begin();
            const quint64 antes = c.roundTrips();
            state.ResumeTiming();
            nds = c.queryValue(QStringLiteral("select ret_nds from dbo.stored_grava_ocorrencia('I', 1, null, 'E', 'REALIZADA', "
                                              "cast(:item as jsonb), 'avaria', 'ENTREGA REALIZADA', null, null, null, 'CAN', null)"),
                               {item})
                      .toInt();
            state.PauseTiming();
            viagens = double(c.roundTrips() - antes);
            c.rollback();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        // A refusal or a lost session ends this benchmark with its message, not the whole run.
        state.SkipWithError(e.what());
        return;
    }
    if (nds != 200)
        state.SkipWithError("the AWB must propagate to its 200 notes");
    state.counters["round_trips"] = viagens;
}

// The notes have records already: each gets the AWB's code and a remark.
void BM_PropagaOcorrenciaAwb200(benchmark::State& state) { propagaAwb200(state, "99900011"); }
BENCHMARK(BM_PropagaOcorrenciaAwb200)->Unit(benchmark::kMillisecond);

// The notes have no record yet: each gets a new one.
void BM_PropagaOcorrenciaAwb200Novos(benchmark::State& state) { propagaAwb200(state, "99900012"); }
BENCHMARK(BM_PropagaOcorrenciaAwb200Novos)->Unit(benchmark::kMillisecond);

// An existing record opened: header, item, remarks, cargo history and NFs of its note.
void BM_AbreRegistroOcorrencia(benchmark::State& state)
{
    Connection& c = conexaoBench();
    double viagens = 0;
    int numero = 5000000 + 250000;
    try {
        TRegistroOcorrencia registro(c);
        for (auto _ : state) {
            const quint64 antes = c.roundTrips();
            if (!registro.Abre(1 + 250000 % 3, numero)) {
                state.SkipWithError("the record is missing");
                break;
            }
            viagens = double(c.roundTrips() - antes);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["round_trips"] = viagens;
}
BENCHMARK(BM_AbreRegistroOcorrencia)->Unit(benchmark::kMillisecond);

// The delivery follow-up of a large customer: a company root whose four branches sent 3,000 of the
// notes of the newest 30 days of issue (given to it once), queried and laid out in pages as the
// preview shows it; its notes and pages as counters.
void BM_AcompanhamentoEntrega30Dias(benchmark::State& state)
{
    Connection& c = conexaoBench();
    const QDate fim = c.queryValue(QStringLiteral("select max(data_emissao)::date from dbo.nota_despacho")).toDate();
    const QDate inicio = fim.addDays(-29);
    const QString raiz = QStringLiteral("99888777");
    if (!c.queryValue(QStringLiteral("select exists (select 1 from dbo.nota_despacho where rem_cod_cnpj_cpf like '99888777%')")).toBool()) {
        c.execute(QStringLiteral("update dbo.nota_despacho set rem_cod_cnpj_cpf = '99888777' || lpad((numero_nd % 4 + 1)::text, 4, '0') || '00' "
                                 "where (cod_grupoempresa, numero_nd) in (select cod_grupoempresa, numero_nd from dbo.nota_despacho "
                                 "where data_emissao >= :i and data_emissao < :f order by numero_nd limit 3000)"),
                  {inicio, fim.addDays(1)});
        c.execute(QStringLiteral("analyze dbo.nota_despacho"));
    }
    double viagens = 0;
    int paginas = 0;
    try {
        for (auto _ : state) {
            korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("Acompanhamento_Entrega")));
            relatorio.defineParametro(QStringLiteral("raiz"), raiz);
            relatorio.defineParametro(QStringLiteral("origem"), QString());
            relatorio.defineParametro(QStringLiteral("dtInicio"), inicio.toString(QStringLiteral("dd/MM/yyyy")));
            relatorio.defineParametro(QStringLiteral("dtFinal"), fim.toString(QStringLiteral("dd/MM/yyyy")));
            const quint64 antes = c.roundTrips();
            paginas = relatorio.prepara(c);
            viagens = double(c.roundTrips() - antes);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["round_trips"] = viagens;
    state.counters["pages"] = paginas;
    state.counters["notes"] = c.queryValue(QStringLiteral("select count(*) from dbo.relatorio_acompanhamento_entrega(:r, '', :i, :f)"),
                                           {raiz, inicio, fim})
                                  .toDouble();
}
BENCHMARK(BM_AcompanhamentoEntrega30Dias)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UsuarioLogado = QStringLiteral("ADMIN");
    benchmark::Initialize(&argc, argv);
    try {
        conexaoBench();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
