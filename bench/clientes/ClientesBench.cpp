// The client screen's operational sub-forms at a large forwarder's volumes: the dispatch bench's
// 300,000 clients plus volume_clientes.sql (1,000,000 e-mail addresses, 1,000,000 content links,
// 3,000,000 NF-e product codes). Measures the first visit of the e-mail and the contents
// sub-forms (made and loaded for a client), the reload of an open one for another client, and
// the heavy client's lists (200 addresses; 500 contents, the first with 5,000 product codes).
// Reports the time of each, the requests sent to the database ("round_trips") and the rows shown.
// Runs on the Korvelta database the libpq environment names; on its first run it fills the
// volumes.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/common/MedeBench.h"
#include "bench/common/ModuloDadosBench.h"
#include "forms/UListaDetalhe.h"
#include "parties/UCadClienteConteudo.h"
#include "parties/UCadClienteEmail.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

namespace {

// The generated clients in key order; the first is the heavy one.
const QStringList& Clientes()
{
    static const QStringList clientes = [] {
        korv::db::Dataset lista(&ConexaoLogadaBench(),
                                QStringLiteral("select codigo_cnpj_cpf from dbo.cliente where codigo_cnpj_cpf like '40%' "
                                               "order by codigo_cnpj_cpf limit 5000"));
        lista.open();
        QStringList cnpjs;
        for (lista.first(); !lista.eof(); lista.next())
            cnpjs << lista.field(0).asString();
        return cnpjs;
    }();
    return clientes;
}

// A client other than the heavy one, a different one at each call.
const QString& OutroCliente()
{
    static int n = 0;
    return Clientes().at(1 + (n++ * 37) % (Clientes().size() - 1));
}

void BM_EmailsPrimeiraVisita(benchmark::State& state)
{
    int linhas = 0;
    MedeViagens(state, ConexaoLogadaBench(), [&](benchmark::State&) {
        TFCadClienteEmail tela;
        tela.CarregaCliente(OutroCliente());
        linhas = tela.Qry->recordCount();
    });
    state.counters["rows"] = linhas;
}
BENCHMARK(BM_EmailsPrimeiraVisita)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EmailsOutroCliente(benchmark::State& state)
{
    TFCadClienteEmail tela;
    tela.CarregaCliente(OutroCliente());
    int linhas = 0;
    MedeViagens(state, ConexaoLogadaBench(), [&](benchmark::State&) {
        tela.CarregaCliente(OutroCliente());
        linhas = tela.Qry->recordCount();
    });
    state.counters["rows"] = linhas;
}
BENCHMARK(BM_EmailsOutroCliente)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_EmailsClienteCom200(benchmark::State& state)
{
    TFCadClienteEmail tela;
    tela.CarregaCliente(OutroCliente());
    int linhas = 0;
    MedeViagens(state, ConexaoLogadaBench(), [&](benchmark::State&) {
        tela.CarregaCliente(Clientes().front());
        linhas = tela.Qry->recordCount();
    });
    ConfereBench(state, linhas == 200, "the heavy client should list 200 addresses");
    state.counters["rows"] = linhas;
}
BENCHMARK(BM_EmailsClienteCom200)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ConteudoPrimeiraVisita(benchmark::State& state)
{
    int linhas = 0;
    MedeViagens(state, ConexaoLogadaBench(), [&](benchmark::State&) {
        TFCadClienteConteudo tela(nullptr, OutroCliente());
        linhas = tela.Qry->recordCount() + tela.Produtos->Qry->recordCount();
    });
    state.counters["rows"] = linhas;
}
BENCHMARK(BM_ConteudoPrimeiraVisita)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ConteudoOutroCliente(benchmark::State& state)
{
    TFCadClienteConteudo tela(nullptr, OutroCliente());
    int linhas = 0;
    MedeViagens(state, ConexaoLogadaBench(), [&](benchmark::State&) {
        tela.CarregaCliente(OutroCliente());
        linhas = tela.Qry->recordCount() + tela.Produtos->Qry->recordCount();
    });
    state.counters["rows"] = linhas;
}
BENCHMARK(BM_ConteudoOutroCliente)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ConteudoClienteCom500E5000Codigos(benchmark::State& state)
{
    TFCadClienteConteudo tela(nullptr, OutroCliente());
    int conteudos = 0, codigos = 0;
    MedeViagens(state, ConexaoLogadaBench(), [&](benchmark::State&) {
        tela.CarregaCliente(Clientes().front());
        conteudos = tela.Qry->recordCount();
        codigos = tela.Produtos->Qry->recordCount();
    });
    ConfereBench(state, conteudos == 500 && codigos == 5000, "the heavy client should list 500 contents, 5,000 codes");
    state.counters["contents"] = conteudos;
    state.counters["codes"] = codigos;
}
BENCHMARK(BM_ConteudoClienteCom500E5000Codigos)->Unit(benchmark::kMillisecond)->Iterations(10);

// Selecting another content of the heavy client reads that content's codes.
void BM_ConteudoOutroConteudo(benchmark::State& state)
{
    TFCadClienteConteudo tela(nullptr, Clientes().front());
    int n = 0;
    MedeViagens(state, ConexaoLogadaBench(), [&](benchmark::State&) {
        tela.Qry->setRecNo(2 + (n++ * 17) % 400);
        benchmark::DoNotOptimize(tela.Produtos->Qry->recordCount());
    });
}
BENCHMARK(BM_ConteudoOutroConteudo)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    return RodaBenchComVolumes(argc, argv,
                               {QStringLiteral(":/bench/dispatch/volume.sql"), QStringLiteral(":/bench/clientes/volume_clientes.sql")});
}
