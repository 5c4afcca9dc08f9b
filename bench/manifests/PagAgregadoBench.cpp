// The contracted drivers' pay at a forwarder's volumes: 1,000 drivers with 300,000 vehicle pays
// over two years (2,000,000 pay items), their manifests with four items each, and a pay schedule
// per driver. Measures, with the requests each sends ("round_trips"):
// - a pay opened on the pay screen (Operação > Remuneração de Veículos): the pay, its items,
//   the manifest's figures and the manifest types;
// - a pay recalculated;
// - the homologation desk's summary of a branch's month (about 4,000 pays of 333 drivers);
// - "Homologar Todos" on the desk for one driver's 500 pays;
// - a payment run of the month's homologated pays of 1,000 drivers, with their due instalments
//   (rolled back after each run).
// Runs on the Korvelta database the libpq environment names (built by scripts/dbbuild.sh with its
// seed); its first run adds the volumes and keeps them.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>
#include <cstdio>

#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "manifests/tela/UCadAgregadoHomologacao.h"
#include "manifests/tela/UCadAgregadoPagamento.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DialogHost.h"

using korv::db::Connection;

namespace {

constexpr int kMotoristas = 1000;
constexpr int kPagamentos = 300000;
constexpr int kPagamentosDoMotoristaOcupado = 500;
const QString kOcupado = QStringLiteral("90000000000");  // the driver of 500 pays in the first half of 2026

// Drivers 90000000001 to 90001000 of company groups 1 to 3 on the seeded table; pays from
// 2025-01-01 (one every 2.4 days per driver, about 12,500 a month), the busy driver's 500 on top;
// pays of April 2026 homologated, the older ones paid, the newer ones liberated.
void preenche(Connection& c)
{
    c.setStatementTimeout(0);
    if (c.queryValue(QStringLiteral("select count(*) from dbo.pag_agregado where usua_inclusao = 'BENCH'")).toLongLong() >=
        kPagamentos)
        return;
    std::fprintf(stderr, "bench_pag_agregado: adding %d pays with their items and manifests (once, a few minutes)...\n",
                 kPagamentos + kPagamentosDoMotoristaOcupado);
    c.executeScript(QStringLiteral(
        "insert into dbo.motorista (cpf, nome, apelido, tp_motorista, ativo, cod_grupoempresa, id_pag_agregado_remuneracao, "
        "  reembolsa_refeicao, qtd_dependentes) "
        "select '9' || lpad(d::text, 10, '0'), 'MOTORISTA BENCH ' || d, 'BENCH' || d, 'A', 'S', d % 3 + 1, 1, true, d % 3 "
        "  from generate_series(0, %1) d on conflict do nothing;"
        "create temp table bench_pag (n integer, cpf varchar(11), grupo integer, emissao timestamp);"
        "insert into bench_pag "
        "select i, '9' || lpad((i % %1 + 1)::text, 10, '0'), (i % %1 + 1) % 3 + 1, "
        "       timestamp '2025-01-01 07:00' + (i / %1) * interval '58 hours' "
        "  from generate_series(0, %2 - 1) i "
        "union all "
        "select %2 + j, '%4', 1, timestamp '2026-01-02 07:00' + j * interval '8 hours' "
        "  from generate_series(0, %3 - 1) j;"
        "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, odom_inicial, "
        "  odom_final, dt_chegada, tp_rol, tp_oper, usuario) "
        "select b.grupo, 8000000 + b.n, 'KVT2B34', b.cpf, b.emissao, 'E', 1000, 1000 + 40 + b.n % 160, "
        "       b.emissao + interval '8 hours', 'R', 'C', 'BENCH' from bench_pag b on conflict do nothing;"
        "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, realizada, peso) "
        "select b.grupo, 8000000 + b.n, k, (b.n * 10 + k)::text, (array['E','E','C','A'])[k], "
        "       case when k < 4 then 'S' else 'N' end, 10 * k from bench_pag b cross join generate_series(1, 4) k "
        "on conflict do nothing;"
        "insert into dbo.pag_agregado (cpf_motorista, cod_grupo_empresa_romaneio, cod_romaneio, id_sistema, placa_veiculo, "
        "  modelo_veiculo, status, km_rodado_rol, hr_trabalhadas, op_real, vl_total, "
        "  id_pag_agregado_remuneracao_vigencia, dt_emissao_rol, usua_inclusao) "
        "select b.cpf, b.grupo, 8000000 + b.n, 1, 'KVT2B34', 'VW8', "
        "       case when b.cpf = '%4' then 'L' when b.emissao >= '2026-05-01' then 'L' "
        "            when b.emissao >= '2026-04-01' then 'H' else 'P' end, "
        "       40 + b.n % 160, 8, 3, 205 + b.n % 160 * 1.2, "
        "       (select min(v.id_pag_agregado_remuneracao_vigencia) from dbo.pag_agregado_remuneracao_vigencia v "
        "         where v.id_pag_agregado_remuneracao = 1), b.emissao, 'BENCH' "
        "  from bench_pag b on conflict do nothing;"
        "insert into dbo.pag_agregado_item (id_pag_agregado, seq, cpf_motorista, id_pag_agregado_tipo, qtd, vl_uni, vl_total, "
        "  usua_inclusao, dt_inclusao, automatico) "
        "select p.id_pag_agregado, k, p.cpf_motorista, (array[1, 3, 5, 7, 8, 11, 12])[k], 1, 10, 10, 'BENCH', "
        "       p.dt_emissao_rol, case when k <= 5 then 1 else 0 end "
        "  from dbo.pag_agregado p cross join generate_series(1, 7) k "
        " where p.usua_inclusao = 'BENCH' and (k <= 6 or p.id_pag_agregado % 3 <> 0) on conflict do nothing;"
        "insert into dbo.pag_agregado_agendamento (cpf_motorista, ds_pag_agregado_agendamento, qt_parcelas, vl_parcela, "
        "  dt_primeiro_pagto, intervalo_dias_entre_parcelas, tp_desconto, usua_inclusao) "
        "select '9' || lpad(d::text, 10, '0'), 'EMPRÉSTIMO BENCH', 12, 50, date '2026-04-05', 30, true, 'BENCH' "
        "  from generate_series(1, %1) d;"
        "drop table bench_pag;"
        "analyze dbo.motorista; analyze dbo.romaneio; analyze dbo.romaneioitem; analyze dbo.pag_agregado; "
        "analyze dbo.pag_agregado_item; analyze dbo.pag_agregado_agendamento;")
                        .arg(kMotoristas)
                        .arg(kPagamentos)
                        .arg(kPagamentosDoMotoristaOcupado)
                        .arg(kOcupado));
}

Connection& conexaoBench()
{
    Connection& c = ConexaoLogadaBench();
    static const bool preenchida = (preenche(c), RegistraFormsRomaneio(), true);
    (void)preenchida;
    return c;
}

qint64 umPagamento(Connection& c, const char* status)
{
    return c.queryValue(QStringLiteral("select max(id_pag_agregado) from dbo.pag_agregado "
                                       "where usua_inclusao = 'BENCH' and status = :s and cpf_motorista <> :o"),
                        {QLatin1String(status), kOcupado})
        .toLongLong();
}

void BM_AbrePagamento(benchmark::State& state)
{
    Connection& c = conexaoBench();
    const qint64 pagamento = umPagamento(c, "L");
    TFCadAgregadoPagamento tela;
    int itens = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        tela.AbrePagamento(pagamento);
        itens = tela.QryGrid->recordCount();
    });
    ConfereBench(state, itens >= 6, "the pay was not shown with its items");
}
BENCHMARK(BM_AbrePagamento)->Unit(benchmark::kMillisecond);

void BM_RecalculaPagamento(benchmark::State& state)
{
    Connection& c = conexaoBench();
    const qint64 pagamento = umPagamento(c, "L");
    const QString cpf = c.queryValue(QStringLiteral("select cpf_motorista from dbo.pag_agregado where id_pag_agregado = :p"),
                                     {pagamento})
                            .toString();
    MedeViagens(state, c, [&](benchmark::State&) {
        c.execute(QStringLiteral("select dbo.stored_pag_agregado_recalcula(:c, :p, 'ADMIN')"), {cpf, pagamento});
    });
}
BENCHMARK(BM_RecalculaPagamento)->Unit(benchmark::kMillisecond);

TFCadAgregadoHomologacao* desk(const char* inicio, const char* fim, const QString& filial)
{
    auto* tela = new TFCadAgregadoHomologacao;
    tela->DataIni->setText(QLatin1String(inicio));
    tela->Datafim->setText(QLatin1String(fim));
    tela->cbFilial->setCurrentText(filial);
    return tela;
}

// The summary of March 2026 of the branch SAO (company group 1).
void BM_ResumoMesFilial(benchmark::State& state)
{
    Connection& c = conexaoBench();
    std::unique_ptr<TFCadAgregadoHomologacao> tela(desk("01/03/2026", "31/03/2026", QStringLiteral("SAO")));
    int motoristas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        tela->btnLocConsultaClick();
        motoristas = tela->QryResumo->recordCount();
    });
    ConfereBench(state, motoristas > 300, "the month's summary lists too few drivers");
    state.counters["motoristas"] = motoristas;
    state.counters["pagamentos"] =
        c.queryValue(QStringLiteral("select count(*) from dbo.pag_agregado where cod_grupo_empresa_romaneio = 1 and "
                                    "dt_emissao_rol >= '2026-03-01' and dt_emissao_rol < '2026-04-01'"))
            .toDouble();
}
BENCHMARK(BM_ResumoMesFilial)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Homologar Todos" of the busy driver's 500 liberated pays; they are liberated again after each run.
void BM_HomologarTodos500(benchmark::State& state)
{
    Connection& c = conexaoBench();
    std::unique_ptr<TFCadAgregadoHomologacao> tela(desk("01/01/2026", "30/06/2026", QStringLiteral("Todos")));
    tela->EdtCPF->setText(kOcupado);
    tela->btnLocConsultaClick();
    tela->AbreDetalhe();
    const int pays = tela->QryDetalhe->recordCount();
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = c.roundTrips();
        tela->btnSalvarClick();
        viagens = double(c.roundTrips() - antes);
        state.PauseTiming();
        c.execute(QStringLiteral("update dbo.pag_agregado set status = 'L', data_homologacao = null, usua_homologacao = null "
                                 "where cpf_motorista = :c"),
                  {kOcupado});
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
    state.counters["pagamentos"] = pays;
    ConfereBench(state, pays == kPagamentosDoMotoristaOcupado, "the busy driver's pays are not listed");
}
BENCHMARK(BM_HomologarTodos500)->Unit(benchmark::kMillisecond)->Iterations(3);

// The payment run of April 2026: every driver's homologated pays, the health plan and the
// instalment due of his schedule, in one call; rolled back after each run.
void BM_PagamentoMilMotoristas(benchmark::State& state)
{
    Connection& c = conexaoBench();
    double viagens = 0, motoristas = 0;
    for (auto _ : state) {
        korv::db::Transaction transacao(c);
        const quint64 antes = c.roundTrips();
        c.execute(QStringLiteral(
            "select * from dbo.stored_pag_agregado_pagamento(date '2026-04-01', date '2026-04-30', 'Todos', '', '', 'Todos', "
            "'Todos', 'Todos', 'HOMOLOGADO', 0, 'Todos', date '2026-05-05', true, false)"));
        viagens = double(c.roundTrips() - antes);
        state.PauseTiming();
        motoristas = c.queryValue(QStringLiteral("select count(*) from dbo.pag_agregado_pagamento where data_para_pagamento = "
                                                 "'2026-05-05' and not tp_cancelado"))
                         .toDouble();
        transacao.rollback();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = viagens;
    state.counters["motoristas"] = motoristas;
    ConfereBench(state, motoristas >= kMotoristas, "the run did not pay every driver");
}
BENCHMARK(BM_PagamentoMilMotoristas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv, QStringList());
}
