#pragma once

// The RCC print's plate check and the cargo list of a waybill mailed to the agent that receives
// it at the destination airport.

#include <QString>
#include <QStringList>

class TAWB;

namespace korv::db {
class Connection;
}

// False when the RCC may not be printed: a road carrier's waybill without a known plate.
bool PlacaRCCInformada(TAWB& awb);

// " - EMERGÊNCIA" when a dispatch note of the waybill carries emergency cargo, otherwise empty.
QString SufixoEmergenciaAWB(TAWB& awb);

// The address of the agent competent for the airport (or of the airport's own agent); empty
// when none has one.
QString EmailAgenteAeroporto(korv::db::Connection& conexao, const QString& sigla);

// The subject of the cargo-list mail: airline-AWB "Trecho: " origin/destination and the suffix.
QString AssuntoRelacaoCargas(TAWB& awb);

// The lines posted to the cargo-list page for the waybill, with the web session given.
QStringList LinhasRelacaoCargas(TAWB& awb, const QString& sessao);

// Queues the mail of the page file to the destination agent, the screen's notification list in
// copy and the origin agent in blind copy. False when the file is missing or the destination
// has no address (nothing is queued).
bool EnviaEmailAgenteDestino(TAWB& awb, const QString& destino, const QString& arquivo);

// Fetches the cargo-list page of the waybill on screen into the working folder and mails it to
// the destination agent; failures are told through the waybill's message hook.
void EnviaRelacaoCargasAgente(TAWB& awb);
