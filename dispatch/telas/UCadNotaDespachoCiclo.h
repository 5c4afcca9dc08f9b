#pragma once

// Binds the lifecycle and save rules of the dispatch note to its screen: the questions, the
// reason and authorisation dialogs, the tabs shown after a refusal, and the buttons of the
// panel "Pagador Inadimplente.".

#include <optional>

#include "dispatch/UTelaGravacaoND.h"

class QWidget;
class TFCadNotaDespacho;

void LigaCicloND(TFCadNotaDespacho& tela);

// The reason dialog of a service complement, owned by `dono` (disabled while it is open), with
// the origin note given so far filled in: the reason and the origin note, or nullopt when the
// dialog was cancelled.
std::optional<MotivoND> MotivoComplementoND(QWidget* dono, int grupoOrigem, int numeroOrigem);
