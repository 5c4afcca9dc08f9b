#pragma once

// The driver and vehicle a road waybill travels with: what the plate dialog and the manifest
// fields of the waybill know of a driver's CPF, read in one request.

#include <QDateTime>
#include <QString>

#include "platform/db/Connection.h"

struct MotoristaAWB {
    bool cadastrado = false;
    QString nome;
    // The driver's first active vehicle (empty without one).
    QString placa;
    // The newest insurer's release (empty seguradora without one).
    QString seguradora;
    QDateTime validadeSeguro;

    // Whether the newest release ran out before `agora` (a driver without release has none to
    // run out).
    bool seguroVencido(const QDateTime& agora) const
    {
        return !seguradora.isEmpty() && validadeSeguro < agora;
    }
};

// The driver of `cpf` (trimmed); not `cadastrado` when the fleet register does not know him.
MotoristaAWB LeMotoristaAWB(korv::db::Connection& conexao, const QString& cpf);

extern const QString kSeguroVencidoAWB;  // "Data de validade para liberação do seguro vencida!"
