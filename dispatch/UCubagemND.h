#pragma once

// Cubage and weights of a dispatch note: the cubed weight of each cubage row, the ND's real,
// cubed and taxed weights and its volumes. The rules and worked examples are in
// database/dispatch/PRICING.md.

#include <QString>
#include <functional>
#include <vector>

#include "dispatch/UFuncoesND.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

// What the cubage step asks of the screen that shows the ND (each may be empty on a hidden ND).
struct TelaCubagemND {
    std::function<void()> reabilitaCalcular;  // enables Calcular again after a stop
    std::function<void()> focaFatorCubagem;   // puts the focus on the cubage-factor edit
};

// The whole cubage step, over the ND and its cubage rows (left on their first row).
void CalculaCubagemND(ContextoFreteND& contexto, korv::db::Connection& conexao, korv::db::Dataset& nd,
                      korv::db::Dataset& cubagem, const TelaCubagemND& tela = {});
// Fills the current cubage row (in edit) from its box code, by the group of the ND's tariff.
void AplicaCodigoCubagem(korv::db::Connection& conexao, const korv::db::Dataset& nd, korv::db::Dataset& cubagem);
korv::db::Currency ArredondaCubagemServico(korv::db::Connection& conexao, const korv::db::Variant& idServico,
                                           korv::db::Currency peso);
// A service's cubage rounding: up to the next multiple of the service's fraction of a kilogram
// (dbo.servico_arredonda_cubagem, as dbo.arredondacubagemext rounds); a weight stays as it is
// when the service has no rounding. A cubed weight is rounded by the service's cubage band first
// (dbo.arredonda_cubagem_faixa): the band whose range holds the weight's fraction of a kilogram,
// among those whose weight limit takes it (0: any), gives the whole kilos plus its value.
struct FaixaCubagemND {
    korv::db::Currency inicio, fim, valor, limite;
};
struct ArredondamentoCubagemND {
    std::int64_t fracao = 0;  // ten-thousandths of a kilogram; 0 when the service does not round
    std::vector<FaixaCubagemND> faixas;  // in the order they are tried
    korv::db::Currency aplica(korv::db::Currency peso) const;
    korv::db::Currency aplicaCubado(korv::db::Currency peso) const;
};
// The bands as dbo.faixas_cubagem_servico writes them ("ini fim vl limite;...").
std::vector<FaixaCubagemND> LeFaixasCubagemND(const QString& texto);

// What the cubage step asks the database, in one call at its start (dbo.stored_consultas_cubagem_nd);
// each answer counts only where the step's rules ask for it.
struct RespostasCubagemND {
    korv::db::Variant pesoReal;       // QUANT_TOT_PESOREAL as the payer rounds it
    bool arredondaReal = false;       // the payer's real-weight rounding
    bool arredondaVolume = false;     // the payer's and the model's cubed-weight rounding
    korv::db::Variant padraoCubagem;  // the tariff's standard on the route and date
    int decimais = 2;                 // the payer's weight decimals
    ArredondamentoCubagemND servico;  // the note's service's cubage rounding
    bool cubagemExpressa = false;     // the payer's express cubage
    bool pesoRealUF = false;          // the tariff takes the real weight on the destination's state
    korv::db::Variant vigenciaTarifa;  // the validity the standard came from (null: none in force)
};
RespostasCubagemND ConsultaCubagemND(ContextoFreteND& contexto, korv::db::Connection& conexao,
                                     const korv::db::Dataset& nd);
// That call as the note asks it: its statement and its values for the note as it stands, where the
// tariff, the airports and the destination's location stand at the positions below.
QString SqlConsultaCubagemND();
QVariantList ValoresConsultaCubagemND(const ContextoFreteND& contexto, const korv::db::Dataset& nd);
enum PosicaoConsultaCubagemND {
    kCubagemTipo = 1,
    kCubagemGrupo = 2,
    kCubagemModelo = 3,
    kCubagemModeloVolume = 4,
    kCubagemOrigem = 6,
    kCubagemDestino = 7,
    kCubagemLocalizacao = 9,
};
// The validity in force of the note's tariff on its route on `data`, for the delivery's locality
// `localizacao` (which counts on the fractional tariff only), as the run's cubage step found it:
// null when the run has not searched it for those values, so that the asker searches it itself.
korv::db::Variant VigenciaTarifaDoCalculoND(const ContextoFreteND& contexto, const korv::db::Dataset& nd,
                                            const QDate& data, const QString& localizacao);
// Sets PadraoCubagemND from the ND's tariff on its route and date (empty when none).
void BuscaPadraoCubagemND(ContextoFreteND& contexto, const korv::db::Dataset& nd, const RespostasCubagemND& respostas);
// The real-weight rounding switch; QUANT_TOT_PESOREAL takes the weight as the client rounds it.
bool ArredondaPesoRealND(const ContextoFreteND& contexto, korv::db::Dataset& nd, const RespostasCubagemND& respostas);
// The cubed-weight rounding switch, asked of the database or from the step's answers.
bool ArredondaVolumeND(const ContextoFreteND& contexto, korv::db::Connection& conexao, const korv::db::Dataset& nd);
bool ArredondaVolumeND(const ContextoFreteND& contexto, const korv::db::Dataset& nd, const RespostasCubagemND& respostas);
// True when the taxed weight is the real weight whatever the cubage.
bool VerificaPesoRealUF(const korv::db::Dataset& nd, const RespostasCubagemND& respostas);

// Volume weight of a cubage row in kilograms (four decimals, halves to even): length x height
// x width in centimetres over 1,000,000 x standard x volumes, or, with `divisor6000`, length x
// height x width / 6000 x volumes. The product is taken wide; false when a measure is negative
// or the weight is beyond what a weight can hold.
bool PesoVolumeND(qint64 comprimento, qint64 altura, qint64 largura, qint64 volumes, qint64 padrao,
                  bool divisor6000, korv::db::Currency& peso);
