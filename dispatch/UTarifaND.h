#pragma once

// The tariff step of the freight calculation: hands the ND's tariff, route, weights and charge
// switches to STORED_CALCULA_TARIFA and writes the tariff value and the procedure's other
// answers into the ND. A fractional route priced by the postal service is quoted first.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "dispatch/UCotacaoCorreios.h"
#include "dispatch/UNotaDespacho.h"

// Asks the postal quote for the prefilled request; nullopt when no quote was made.
using CotacaoCorreiosND = std::function<std::optional<korv::db::Currency>(const PedidoCotacaoCorreios&)>;

struct OpcoesTarifaND {
    korv::db::Currency descontoGeneralidade;  // the surcharge discount (0 in the first pass)
    korv::db::Currency totalFreteParcial;     // the partial total freight (0 in the first pass)
    QDateTime emissao;
    // A run's own postal quote. Left empty by the program: every run takes the quote installed
    // for the program (CotacaoCorreiosInstaladaND, the quote screen), which the step falls back
    // to when this one is empty.
    CotacaoCorreiosND cotacaoCorreios;
    // Enables Calcular again when the step stops the run.
    std::function<void()> reabilitaCalcular;
};

struct ResultadoTarifaND {
    QString descricaoServico;  // the ND's service, for lblServico (empty: none)
    bool tabelaAlternativa = false;
    // The validity's total discount (%) on the partial total freight: while it is 0 (and no
    // alternative table was used) a pass with the partial total prices the same and only adds
    // the surcharge discount, so the run needs no second pass.
    korv::db::Currency percentualDescontoTotal;
    // The discount the step gave (null: the procedure gave none).
    std::optional<korv::db::Currency> desconto;
    std::optional<korv::db::Currency> descontoTotal;

    bool segundaPassadaSoSomaDesconto() const { return !tabelaAlternativa && percentualDescontoTotal == korv::db::Currency(); }
};

// The step. Stops the run (korv::db::Abort, after its message) when the model is missing, an NF
// is required, the route is not in the tariff or a postal route could not be quoted.
ResultadoTarifaND CalculaTarifaND(TNotaDespacho& nota, const OpcoesTarifaND& opcoes);

// Whether the fractional route of the ND is priced by the postal quote (calc_sedex of the
// validity in force on the date).
bool RotaCalculadaPelosCorreiosND(korv::db::Connection& conexao, const korv::db::Dataset& nd, const QDateTime& emissao);

// The quote request of an ND: its CEPs, the taxed weight rounded half up to whole kilograms and
// the declared NF value with two decimals.
PedidoCotacaoCorreios PedidoCotacaoDaND(const korv::db::Dataset& nd);

// The postal quote of every calculation run that brings none of its own: the quote screen, which
// the screens' registration installs. Left empty (a program without screens) a route priced by
// the postal service is not quoted and the run stops with its message.
CotacaoCorreiosND& CotacaoCorreiosInstaladaND();

// What a second pass of the step with the partial total and the surcharge discount would write,
// when the first pass says that is only the surcharge discount added to the discount it gave
// (ResultadoTarifaND::segundaPassadaSoSomaDesconto).
void SomaDescontoGeneralidadeND(TNotaDespacho& nota, const ResultadoTarifaND& primeira,
                                korv::db::Currency descontoGeneralidade);

// Forgets the tariff step's share of ACRESCIMO_VALOR, of OUTROS_VALOR or of both: the component
// was written afresh by something else, so the step's next pass adds to it.
enum class ParcelasND { Acrescimo, Outros, Ambas };
void EsqueceParcelasTarifaND(ContextoFreteND& contexto, ParcelasND quais = ParcelasND::Ambas);
