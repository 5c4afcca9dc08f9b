#pragma once

// Applying a freight service to a dispatch note: its tariff, the airports, locations, redispatch
// and kilometres of the route, the freight agreement of the waybill the ND travels on, the
// surcharge set and the charge switches. Works on the document model; what needs the user goes
// through the screen's hooks, and a hidden ND (no hooks, or the silent mode) never waits on one.

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "dispatch/UFuncoesND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

class TNotaDespacho;
struct TelaTarifaLimiteND;

// What applying a service and the surcharge-set checks ask of the screen (each may be empty).
struct TelaServicoND {
    std::function<void()> reabilitaCalcular;
    // The air-ticket lookup, its filters prefilled with airline and ticket number: the chosen
    // ticket's id, empty when the lookup was cancelled.
    std::function<QString(const QString& cia, const QString& bilhete)> pesquisaPassagem;
    // The vehicle-class dialog of the ND; its modal result.
    std::function<int()> abreClassificacaoVeiculo;
    // The service dialog ("Tipos de Serviço") over the offered services' display texts and types,
    // one entry preselected (-1: none): the chosen entry, -1 when it was closed without OK.
    std::function<int(const QStringList& servicos, const QStringList& tipos, int preselecionado)> escolheServico;
    // The chosen service's description for the service label (empty: no service).
    std::function<void(const QString& descricao)> mostraServico;
    // Calcular disabled while a run is under way.
    std::function<void()> desabilitaCalcular;
    // The controls that follow the service: redispatch box, ad-valorem box, km button and edit,
    // pieces edit.
    std::function<void(bool redespacho, bool advalorem, bool km, bool pecas)> mostraBloqueiosServico;
};

// Freight-agreement rules that lead back to a service already applied in the same operation.
class CicloConfreteND : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Applies the chosen offered service to the ND. False (after the message) when the service
// could not be applied: the charge switches and pre-issue are then left as they were.
bool AplicaServicoND(TNotaDespacho& nota, const TelaServicoND& tela);
// The same with the hooks of the screen that shows the ND (TNotaDespacho::TelaServico).
bool AplicaServicoND(TNotaDespacho& nota);
// Airports, locations, redispatch and kilometres of the ND for its service; only while the ND
// is being edited or inserted. The service's location rows apply here, in the database's route
// step (dbo.stored_define_servico_cidade_siglaaerea), and nowhere else.
void DefineServicoCidadeND(ContextoFreteND& contexto, korv::db::Connection& conexao, korv::db::Dataset& nd);
// The ND's surcharge set for the tariff `letra`/`modelo`/`grupo`, and its kind in the context.
void DefineGeneralidadeND(ContextoFreteND& contexto, korv::db::Connection& conexao, korv::db::Dataset& nd,
                          const QString& letra, int modelo, const QString& grupo);
// The tariff-limit step's hooks for this ND: a switched tariff is applied through the service.
TelaTarifaLimiteND TelaTarifaLimiteComServicoND(TNotaDespacho& nota, const TelaServicoND& tela);
TelaTarifaLimiteND TelaTarifaLimiteComServicoND(TNotaDespacho& nota);

// The values of the duplicate check of a note with a service (payer, sender, recipient, service,
// emission: dbo.stored_verifica_duplicidade_nd).
QVariantList ValoresDuplicidadeServicoND(TNotaDespacho& nota);
// True when the run's service step found that service `servico` has no prefix, or that no note
// may duplicate the one with duplicate-check values `valores`; false when it does not know.
bool SemPrefixoNoCalculoND(const ContextoFreteND& contexto, const korv::db::Variant& servico);
bool SemDuplicidadeNoCalculoND(const ContextoFreteND& contexto, const QVariantList& valores);

// The message shown when a service cannot be applied.
extern const char* const kMensagemServicoInvalidoND;
