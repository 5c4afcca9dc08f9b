// The performance reports on the dispatch bench's volumes (2,000,000 dispatch notes of 300,000
// clients) with 300,000 invoices of 2,000,000 items: a client root's month of the client report
// (its selection, and the report's first page prepared), six months of the seller x client report
// (both work-table steps under one web session) and a month of the clients without seller. Reports
// the time of each, the rows and the requests sent ("round_trips"). Runs on the Korvelta database
// the libpq environment names, filled by the dispatch bench's volume file and this one's invoices
// first. With --demo_seed it runs on the database as it is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string_view>

#include "FuncaoGlobal/URelatorio.h"
#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"

using korv::db::Connection;

namespace {

const QString kSessao = QStringLiteral("BENCHPERFORMANCE");

Connection& conexaoBench()
{
    Connection& c = ConexaoLogadaBench();
    static const bool pronta = (SessaoWebBench(c, kSessao), true);
    (void)pronta;
    return c;
}

// The busiest generated sender of the last two months and the month of its newest note.
std::pair<QString, QDate> clienteDoMes(Connection& c)
{
    static const std::pair<QString, QDate> escolhido = [&] {
        korv::db::Dataset linha(&c, QStringLiteral(
            "with ultimo as (select max(data_emissao) - interval '60 days' as desde from dbo.nota_despacho "
            "                 where rem_cod_cnpj_cpf like '40%') "
            "select rem_cod_cnpj_cpf, max(data_emissao)::date from dbo.nota_despacho, ultimo "
            "where rem_cod_cnpj_cpf like '40%' and data_emissao >= ultimo.desde "
            "group by 1 order by count(*) desc limit 1"));
        linha.open();
        if (linha.eof())
            return std::pair<QString, QDate>{};
        const QDate ultimo = linha.field(1).value().toDate();
        return std::pair{linha.field(0).asString(), QDate(ultimo.year(), ultimo.month(), 1)};
    }();
    return escolhido;
}

// The rows a counting request answers, measured with its round trips.
double ContaLinhas(benchmark::State& state, Connection& c, const QString& sql, const QVariantList& valores)
{
    double linhas = 0;
    MedeViagens(state, c, [&](benchmark::State&) { linhas = c.queryValue(sql, valores).toDouble(); });
    return linhas;
}

// The client selection of one month, by root, any party: one request.
void BM_SelecaoOperacionalCliente(benchmark::State& state)
{
    Connection& c = conexaoBench();
    const auto [cnpj, mes] = clienteDoMes(c);
    const double notas = ContaLinhas(
        state, c, QStringLiteral("select count(*) from dbo.selecao_operacional_cliente(:c, true, false, false, :i, :f)"),
        {cnpj, mes, mes.addMonths(1).addDays(-1)});
    ConfereBench(state, notas > 0, "the client has no notes in the month");
    state.counters["notas"] = notas;
}
BENCHMARK(BM_SelecaoOperacionalCliente)->Unit(benchmark::kMillisecond);

// The same month as the report reads it, prepared up to its pages.
void BM_RelatorioOperacionalCliente(benchmark::State& state)
{
    Connection& c = conexaoBench();
    const auto escolhido = clienteDoMes(c);
    const QString cnpj = escolhido.first;
    const QDate mes = escolhido.second;
    const PedidoRelatorio pedido{
        .relatorio = QStringLiteral("Operacional_Cliente"),
        .parametros = {{QStringLiteral("cnpj"), cnpj}, {QStringLiteral("todas_filiais"), true},
                       {QStringLiteral("somente_pagador"), false}, {QStringLiteral("emergencias"), false},
                       {QStringLiteral("data1"), mes}, {QStringLiteral("data2"), mes.addMonths(1).addDays(-1)}},
        .formulas = {QStringLiteral("CNPJ_CPF_CLIENTE=") + cnpj, QStringLiteral("NOME_CLIENTE=REMETENTE"),
                     QStringLiteral("DATA1=") + mes.toString(QStringLiteral("dd/MM/yyyy")),
                     QStringLiteral("DATA2=") + mes.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))}};
    double paginas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        korv::report::Relatorio relatorio = MontaPedidoRelatorio(pedido);
        relatorio.prepara(c);
        paginas = double(relatorio.paginas());
    });
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_RelatorioOperacionalCliente)->Unit(benchmark::kMillisecond);

// Six months of invoices to the seller x client rows: both steps under the session.
void BM_VendedorXCliente6Meses(benchmark::State& state)
{
    Connection& c = conexaoBench();
    const QDate mes6 = clienteDoMes(c).second.addMonths(-1);
    double linhas = 0;
    MedeViagens(state, c, [&](benchmark::State&) {
        c.queryValue(QStringLiteral("select dbo.stored_cria_tabela_vendedorxcliente_6meses(:s, :i, :f)"),
                     {kSessao, mes6.addMonths(-5), mes6.addMonths(1).addDays(-1)});
        QVariantList datas{kSessao};
        for (int n = 5; n >= 0; --n)
            datas << QDateTime(mes6.addMonths(-n), QTime(0, 0)) << QDateTime(mes6.addMonths(1 - n).addDays(-1), QTime(23, 59, 59));
        linhas = c.queryValue(QStringLiteral("select dbo.stored_cria_tab_rel_clientexvendedor_6meses(:s, :a, :b, :c, :d, :e, "
                                             ":f, :g, :h, :i, :j, :k, :l)"),
                              datas)
                     .toDouble();
    });
    ConfereBench(state, linhas > 0, "no seller x client rows in the six months");
    state.counters["linhas_vendedor_cliente"] = linhas;
}
BENCHMARK(BM_VendedorXCliente6Meses)->Unit(benchmark::kMillisecond)->Iterations(3);

// A month of the clients without seller, the five selections in one request.
void BM_ClientesSemVendedorDoMes(benchmark::State& state)
{
    Connection& c = conexaoBench();
    const QDate mes = clienteDoMes(c).second;
    state.counters["linhas"] = ContaLinhas(
        state, c, QStringLiteral("select count(*) from dbo.stored_cria_tabela_vendedor_sem_cliente(:i, :f, '', '', '')"),
        {mes, mes.addMonths(1).addDays(-1)});
}
BENCHMARK(BM_ClientesSemVendedorDoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    const bool soSementeDemo = std::find(argv + 1, argv + argc, std::string_view("--demo_seed")) != argv + argc;
    return RodaBenchComVolumes(argc, argv,
                               soSementeDemo ? QStringList()
                                             : QStringList{QStringLiteral(":/bench/dispatch/volume.sql"),
                                                           QStringLiteral(":/bench/management/faturas.sql")});
}
