// The note and NF lookups at ten million rows each (volume_lookups.sql, filled once by main):
// the note lookup dialog searching as the clerk types into it, hidden, by each of its filters and
// by the sender's name at three breadths; and the NF lookup's statement for each of its criteria.
// Each reports the rows found ("linhas").
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLineEdit>
#include <functional>

#include "FuncaoGlobal/UDMDatabase.h"
#include "bench/common/ModuloDadosBench.h"
#include "billing/modelo/UNotaFiscal.h"
#include "dispatch/telas/UPesqComplexaNotaDespacho.h"
#include "dispatch/telas/UPesqSimplesRemetente.h"
#include "platform/db/Dataset.h"

namespace {

struct BuscaND {
    const char* nome;
    std::function<void(TFPesqComplexaNotaDespacho&)> preenche;
};

// Names are made of syllables: "SABRUBA" is one surname (a few clients), "RUBA" ends one
// surname in thirty (one note in 170), "BRU" is a syllable of one note in fifteen.
const BuscaND kBuscasND[] = {
    {"NumeroEGrupo", [](auto& t) { t.edtFiltro1->setText("2"); t.Edt1->setText("2500000"); }},
    {"NumeroDeQualquerGrupo", [](auto& t) { t.Edt1->setText("2500000"); }},
    {"CTR", [](auto& t) { t.Edt3->setText("1100000"); }},
    {"CTA", [](auto& t) { t.Edt4->setText("H2100000"); }},
    {"Valor", [](auto& t) { t.edtFiltro2->setText("702,87"); }},
    {"Formulario", [](auto& t) { t.edtFormulario->setText("4499999"); }},
    {"RemetenteInicio", [](auto& t) { t.Edt2->setText("INDUSTRIA SABRUBA"); }},
    {"RemetenteContem", [](auto& t) { t.Edt2->setText("SABRUBA"); t.CbContem->setChecked(true); }},
    {"RemetenteContemMedio", [](auto& t) { t.Edt2->setText("RUBA"); t.CbContem->setChecked(true); }},
    {"RemetenteContemAmplo", [](auto& t) { t.Edt2->setText("BRU"); t.CbContem->setChecked(true); }},
    {"SemFiltro", [](auto&) {}},
};

void buscaND(benchmark::State& state, const BuscaND& busca)
{
    ModuloDadosBench();  // the dialog searches through the data module
    TFPesqComplexaNotaDespacho tela;
    busca.preenche(tela);
    double linhas = 0;
    for (auto _ : state) {
        tela.btnPesquisarClick();
        linhas = tela.QryPesquisa->recordCount();
    }
    state.counters["linhas"] = linhas;
}

struct BuscaNF {
    const char* nome;
    FiltroPesquisaNF filtro;
};

// The NF numbers run to 3,334,000 in each of three groups; the group filter starts as the
// clerk's group.
const BuscaNF kBuscasNF[] = {
    {"Numero", {.numero = "2000000", .grupo = "1"}},
    {"NumeroContem", {.numero = "12345", .contem = true, .grupo = "1"}},
    {"NumeroContemAmplo", {.numero = "1234", .contem = true, .grupo = "1"}},
    {"Cnpj", {.cnpj = "50000000012345", .grupo = "1"}},
    {"CnpjContem", {.cnpj = "012345", .contem = true, .grupo = "1"}},
    {"Valor", {.valor = "12345,67"}},
    {"DataEmissao", {.data = "10/06/2025"}},
};

void buscaNF(benchmark::State& state, const BuscaNF& busca)
{
    QString erro;
    const std::optional<ConsultaNotaFiscal> consulta = NotaFiscal::ConsultaPesquisa(busca.filtro, &erro);
    if (!consulta) {
        state.SkipWithError(qPrintable(erro));
        return;
    }
    korv::db::Dataset query(ModuloDadosBench().ADODatabase, consulta->sql);
    double linhas = 0;
    for (auto _ : state) {
        query.setParamValues(consulta->valores);
        query.open();
        linhas = query.recordCount();
        query.close();
    }
    state.counters["linhas"] = linhas;
}

// The lookup of earlier senders, by name as the clerk types it ("contains" is its default) at
// the three breadths of the note lookup; the recipients' lookup is the same search over the
// recipient's columns.
struct BuscaParte {
    const char* nome;
    int edit;
    const char* texto;
};

const BuscaParte kBuscasParte[] = {
    {"NomeRaro", 1, "SABRUBA"}, {"NomeMedio", 1, "RUBA"}, {"NomeAmplo", 1, "BRU"}};

template <class Tela>
void buscaParte(benchmark::State& state, const BuscaParte& busca)
{
    ModuloDadosBench();
    Tela tela;
    tela.Edt(busca.edit)->setText(QString::fromLatin1(busca.texto));
    double linhas = 0;
    for (auto _ : state) {
        tela.LocalizarClick();
        linhas = tela.QrySelecao->recordCount();
    }
    state.counters["linhas"] = linhas;
}

const bool kRegistradas = [] {
    for (const BuscaParte& busca : kBuscasParte) {
        benchmark::RegisterBenchmark((std::string("BM_PesquisaRemetente_") + busca.nome).c_str(),
                                     [&busca](benchmark::State& state) { buscaParte<TFPesqSimplesRemetente>(state, busca); })
            ->Unit(benchmark::kMillisecond);
    }
    for (const BuscaND& busca : kBuscasND)
        benchmark::RegisterBenchmark((std::string("BM_PesquisaND_") + busca.nome).c_str(),
                                     [&busca](benchmark::State& state) { buscaND(state, busca); })
            ->Unit(benchmark::kMillisecond);
    for (const BuscaNF& busca : kBuscasNF)
        benchmark::RegisterBenchmark((std::string("BM_PesquisaNF_") + busca.nome).c_str(),
                                     [&busca](benchmark::State& state) { buscaNF(state, busca); })
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
