#pragma once

// Which freight service prices a dispatch note: the services the database offers for the note
// (payer, route, locations, content, pick-up, cargo status, declared value and weight), the
// choice among them (the screen's dialog, or the preselected or only service when nobody can be
// asked), and the rules that follow the service: pieces, redispatch lock, ad-valorem right,
// conventional service and kilometres, the pick-up's emergency.

#include <QString>
#include <QVariantList>

#include "platform/db/Dataset.h"

class TNotaDespacho;
struct ContextoFreteND;

enum class EscolhaServicoND {
    NaoPerguntada,  // the note takes no service (its company group, not in edit)
    SemServico,     // nothing offered: priced without service
    Escolhida,      // a service was chosen and applied
    Carregada,      // offered services loaded, dialog not shown (ConfirmaServicoND applies)
    Cancelada,      // the dialog was closed without OK, or nobody could choose among several
};

// The company group whose notes take no service: setting [CALCULO] "GRUPO SEM SERVICO" (105),
// read once per calculation run.
bool GrupoSemServicoND(ContextoFreteND& contexto, const korv::db::Dataset& nd);

// Asks the database for the services of the note and offers them. With `mostra` the choice is
// made (dialog, or without one the preselected or only service) and applied; without it the
// offered services are only loaded for ConfirmaServicoND. `filtro` keeps only services of that
// type. Stops the run (after its message) when the note has no payer.
EscolhaServicoND EscolheServicoND(TNotaDespacho& nota, bool mostra, const QString& filtro = {});
// The offered services of the note as it stands, not yet opened, for a run's place refresh to ask
// in its own request, after dbo.stored_lugares_nd, whose ends' localities they take (null when the
// run will not ask them: no payer, a value informed, a group without services, or the session in
// a transaction; and when an end's airport code is still empty, as the refresh would change the
// question).
std::unique_ptr<korv::db::Dataset> AntecipaServicosOferecidosND(TNotaDespacho& nota);
// Keeps those services, opened, for the run's service step, with the localities the refresh
// answered: the step takes them when it asks the same question.
void GuardaServicosAntecipadosND(TNotaDespacho& nota, std::shared_ptr<korv::db::Dataset> servicos,
                                 const QString& localizacaoOrigem, const QString& localizacaoDestino);
// Applies offered service `indice` (-1: the service whose id is already in EXT_ID_SERVICO; none
// when it is null or not offered). False when the service could not be applied.
bool ConfirmaServicoND(TNotaDespacho& nota, int indice = -1);
// Loads the offered services from a result set (columns by name).
void CarregaServicosND(TNotaDespacho& nota, korv::db::Dataset& servicos);
// The note is offered exactly service `idServico`.
void CarregaServicoPorId(TNotaDespacho& nota, qint64 idServico);
// EMERGENCIA_CALC from the note's pick-up and the chosen service.
void AplicaEmergenciaColetaND(TNotaDespacho& nota);
// The control states that follow the service (and the kilometres of a service that is not
// conventional).
void AplicaBloqueiosServicoND(TNotaDespacho& nota, bool travaRedespacho);
// The question those states ask: the payer's redispatch lock, whether the service is
// conventional and whether the user bills the payer, in one statement answering those three
// columns; for the note with the tariff kind, emergency and locations of both ends given.
struct PerguntaBloqueiosND {
    QString sql;
    QVariantList valores;
};
PerguntaBloqueiosND PerguntaBloqueiosServicoND(TNotaDespacho& nota, const QString& tipoTabela,
                                               const QString& emergencia, const QString& remLocalizacao,
                                               const QString& destLocalizacao);
// Kilometres of the note's route for its service.
int CalculaKmND(TNotaDespacho& nota);
// Nulls the surcharge set and the group and model of the four tariff kinds.
void LimpaTarifaND(korv::db::Dataset& nd);
